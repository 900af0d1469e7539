/*
 * Joins the templates list to the editor: actions from the window go to the commands or to the
 * model, and both come back through this object for the selection, the working record and the
 * host's dialogs. The record lives in the shared editor state, so what the model shows is written
 * there before the controls are filled. The view is optional and may be attached later; without
 * one nothing counts as selected and list updates are dropped.
 */
#include "editor/templates/templates_controller.h"

#include "editor/history/undo_history.h"
#include "editor/templates/template_commands.h"
#include "platform/log.h"
#include "services/settings/qv_settings.h"
#include "services/templates/non_default_settings.h"
#include "services/templates/template_importer.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The commands that apply a template leave their failure in the log.
template <typename Body>
void Logged(Body&& body) {
  // Keeps a failed command from throwing into the code that triggered it. Only exceptions derived
  // from std::exception are caught; anything else passes through.
  try {
    body();
  } catch (const std::exception& error) {
    LogLine(error.what());
  }
}

TTemplateStore MakeStore(const std::optional<fs::path>& folder) {
  return folder ? TTemplateStore(*folder) : TTemplateStore();
}

}  // namespace

// The model is handed this object during initialisation, before commands_ is created in the body,
// so its constructor must not call back into the commands.
TTemplatesController::TTemplatesController(TEditorState& state, TQVSettings& settings, TUndoHistory* undo,
                                           TTemplatesHost& host, QString siteHost,
                                           std::optional<fs::path> folder)
    : state_(state),
      settings_(settings),
      undo_(undo),
      host_(host),
      site_host_(std::move(siteHost)),
      store_(MakeStore(folder)),
      model_(store_, *this) {
  TTemplateCommandHooks hooks;
  hooks.Selected = [this] { return Selected(); };
  // Read when called, not when the hooks are built: AddTemplate calls it after the name box closes
  // and so stores the record as it is then.
  hooks.WorkingRecord = [this] { return state_.LomoProcessorParams; };
  hooks.AskName = [this](const std::string& initial) { return host_.AskName(initial); };
  hooks.ConfirmDelete = [this] { return host_.ConfirmDelete(); };
  hooks.AskImportFiles = [this] { return host_.AskImportFiles(); };
  hooks.AskExportFile = [this](const std::string& name) { return host_.AskExportFile(name); };
  hooks.ShowMessage = [this](const QString& message) { host_.ShowMessage(message); };
  hooks.RefreshList = [this] { RefreshList(); };
  // The commands keep a reference to store_ and hooks that capture this, so they must not outlive
  // the controller or be used after it has moved.
  commands_ = std::make_unique<TTemplateCommands>(store_, std::move(hooks));
}

// Defined here because deleting the commands through their unique_ptr needs the complete type,
// which this source includes.
TTemplatesController::~TTemplatesController() = default;

// A new view is brought up to date at once with the remembered colour and the names, since changes
// made while none was attached reached nobody. Null detaches the view.
void TTemplatesController::SetView(TTemplatesView* view) {
  view_ = view;
  if (!view_) return;
  view_->ShowDiscoverOrange(discover_orange_);
  RefreshList();
}

// Each row ties an action's name and text to the method it runs. The size is part of the return
// type, so a ninth row needs the 8 changed in the declaration as well.
const std::array<TTemplatesController::TCommand, 8>& TTemplatesController::Commands() {
  static const std::array<TCommand, 8> commands{{
      {"actAddTemplate", "Add template", &TTemplatesController::AddTemplate},
      {"actDeleteTemplate", "Delete template", &TTemplatesController::DeleteTemplate},
      {"actRenameTamplate", "Rename template", &TTemplatesController::RenameTemplate},
      {"actUpdateTemplate", "Update template with current settings", &TTemplatesController::UpdateTemplate},
      {"actUseTemplate", "Use template", &TTemplatesController::UseTemplate},
      {"actAddSettingsFromTemplate", "Add settings from template", &TTemplatesController::AddSettingsFromTemplate},
      {"actImportTemplate", "Import template", &TTemplatesController::ImportTemplates},
      {"actExportTemplate", "Export template", &TTemplatesController::ExportTemplate},
  }};
  return commands;
}

// Refused names have already been told to the user inside the command; what reaches Logged is the
// remaining failures.
void TTemplatesController::AddTemplate() { Logged([&] { commands_->AddTemplate(); }); }
void TTemplatesController::DeleteTemplate() { Logged([&] { commands_->DeleteTemplate(); }); }
void TTemplatesController::RenameTemplate() { Logged([&] { commands_->RenameTemplate(); }); }
void TTemplatesController::UpdateTemplate() { Logged([&] { commands_->UpdateTemplate(); }); }
// The selection is looked up inside the logged body, so the exception for a missing one ends in
// the log too.
void TTemplatesController::UseTemplate() { Logged([&] { model_.UseTemplate(SelectedOrMissing()); }); }
void TTemplatesController::AddSettingsFromTemplate() {
  Logged([&] { model_.AddSettingsFromTemplate(SelectedOrMissing()); });
}
void TTemplatesController::ImportTemplates() { Logged([&] { commands_->ImportTemplates(); }); }
void TTemplatesController::ExportTemplate() { Logged([&] { commands_->ExportTemplate(); }); }

void TTemplatesController::MouseEnter() { model_.MouseEnter(); }
void TTemplatesController::MouseMove(const std::optional<std::string>& item, bool ctrlHeld) {
  model_.MouseMove(item, ctrlHeld);
}
void TTemplatesController::MouseLeave() { model_.MouseLeave(); }
void TTemplatesController::Click(const std::string& item, bool shiftHeld) {
  Logged([&] { model_.Click(item, shiftHeld); });
}
bool TTemplatesController::DoingPreview() const { return model_.DoingPreview(); }
void TTemplatesController::SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2& record) {
  model_.SetParamsAfterTemplateListMouseLeave(record);
}

bool TTemplatesController::LivePreview() const { return settings_.IsTemplateLivePreviewOn(); }
void TTemplatesController::SetLivePreview(bool on) { settings_.SetTemplateLivePreview(on); }

QUrl TTemplatesController::OnlineTemplatesAddress() const {
  // Without a host there is no page to name, so the result is an empty QUrl that the caller can
  // test for.
  if (site_host_.isEmpty()) return {};
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(site_host_);
  url.setPath(QStringLiteral("/Templates.aspx"));
  return url;
}

// Unlike the list's import command, this returns the failure text instead of showing it; the text
// is empty when the import succeeded.
QString TTemplatesController::ImportTemplateFile(const fs::path& fileName) {
  const TTemplateImportReport report = quintaro::ImportTemplates({fileName}, store_.Folder());
  RefreshList();
  return FailedImportsMessage(report);
}

void TTemplatesController::ShowDiscoverOrange(bool orange) {
  // Kept even without a view, so that SetView can pass it on later.
  discover_orange_ = orange;
  if (view_) view_->ShowDiscoverOrange(orange);
}

fs::path TTemplatesController::SelectedTemplateFile() const {
  const std::optional<std::string> selected = Selected();
  // An empty path means no selection; joining would otherwise have no name to add and give the
  // folder itself.
  if (!selected) return {};
  return store_.Folder() / *selected;
}

TShareTemplateInputs TTemplatesController::ShareInputs() const {
  TShareTemplateInputs inputs;
  inputs.templateFile = SelectedTemplateFile();
  // For a RAW or OpenEXR source this is the working JPEG, not the file the user opened.
  inputs.currentImageFile = state_.sFileName;
  inputs.workingRecord = state_.LomoProcessorParams;
  inputs.zeroParams = state_.ZeroParams;
  return inputs;
}

void TTemplatesController::RefreshList() {
  if (view_) view_->SetNames(store_.List());
}

TLomoProcessorParamsV2 TTemplatesController::WorkingRecord() const { return state_.LomoProcessorParams; }
// The state is written first because ParamsToControls takes no record and so depends on what is
// stored already.
void TTemplatesController::ShowRecord(const TLomoProcessorParamsV2& record) {
  state_.LomoProcessorParams = record;
  host_.ParamsToControls();
}
void TTemplatesController::SelectTemplate(const std::string& name) {
  if (view_) view_->Select(name);
}
void TTemplatesController::SetListFocus(bool focused) {
  if (view_) view_->SetListFocus(focused);
}
void TTemplatesController::ScheduleEffectsRefresh(int milliseconds) {
  host_.ScheduleEffectsRefresh(std::chrono::milliseconds(milliseconds));
}
// Pushes whatever record the state holds at this moment, so its place before or after ShowRecord
// decides which one is kept. Without an undo history it does nothing.
void TTemplatesController::PushToUndoHistory() {
  if (undo_) undo_->PushToUndoHistory(state_.LomoProcessorParams);
}
TLomoProcessorParamsV2 TTemplatesController::AddNonDefaultSettings(const TLomoProcessorParamsV2& base,
                                                                   const TLomoProcessorParamsV2& adding) {
  // Adds the reset record from the state, which the model is not given. The qualifier is needed
  // because the plain name would find this two-argument member.
  return quintaro::AddNonDefaultSettings(base, adding, state_.ZeroParams);
}
bool TTemplatesController::TemplateLivePreview() const { return LivePreview(); }
bool TTemplatesController::SettingsMouseChangeAllowed() const { return host_.SettingsMouseChangeAllowed(); }
void TTemplatesController::Log(const std::string& line) { LogLine(line); }

std::optional<std::string> TTemplatesController::Selected() const {
  return view_ ? view_->SelectedName() : std::nullopt;
}

// Throws instead of returning an empty name, so the model is never asked to apply a template
// without a selection; the callers run it inside Logged.
std::string TTemplatesController::SelectedOrMissing() const {
  if (const std::optional<std::string> name = Selected()) return *name;
  throw TTemplateError(std::string(kTemplateMissingMessage));
}

}  // namespace quintaro
