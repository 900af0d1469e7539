// The main window's side of the templates: the Templates panel in the settings column, the
// list's hover preview (TTemplateListModel) over the working record and the controls, and
// the commands of its menu with their dialogs.

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "editor/controls/parameter_panels_widget.h"
#include "editor/templates/template_commands.h"
#include "editor/templates/templates_panel_widget.h"
#include "editor/window/input_box_form.h"
#include "editor/window/main_window.h"
#include "editor/window/main_window_keys.h"
#include "platform/log.h"
#include "services/files/file_name_bytes.h"
#include "services/files/file_operations.h"
#include "services/templates/non_default_settings.h"
#include "services/templates/template_importer.h"
#include "services/templates/template_list_model.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

// The window as the list model's host, the model, the commands and the panel.
struct TWindowTemplates final : TTemplateListHost {
  explicit TWindowTemplates(TfrmMorvanePhotosMain& window) : w(window), model(store, *this) {}

  TLomoProcessorParamsV2 WorkingRecord() const override { return w.state_.LomoProcessorParams; }
  void ShowRecord(const TLomoProcessorParamsV2& record) override {
    w.state_.LomoProcessorParams = record;
    w.ParamsToControls();
  }
  void SelectTemplate(const std::string& name) override {
    if (panel) panel->Select(name);
  }
  void SetListFocus(bool focused) override {
    if (!panel) return;
    if (focused) panel->List()->setFocus(Qt::MouseFocusReason);
    else panel->List()->clearFocus();
  }
  void ScheduleEffectsRefresh(int milliseconds) override {
    if (w.preview_) w.preview_->ScheduleEffectsRefresh(std::chrono::milliseconds(milliseconds));
  }
  void PushToUndoHistory() override {
    if (w.undo_) w.undo_->PushToUndoHistory(w.state_.LomoProcessorParams);
  }
  TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& base,
                                               const TLomoProcessorParamsV2& adding) override {
    return quintaro::AddNonDefaultSettings(base, adding, w.state_.ZeroParams);
  }
  bool TemplateLivePreview() const override { return w.settings_.IsTemplateLivePreviewOn(); }
  bool SettingsMouseChangeAllowed() const override { return w.keys_ && w.keys_->modes.SettingsMouseChangeAllowed(); }
  void Log(const std::string& line) override { LogLine(line); }

  std::optional<std::string> Selected() const { return panel ? panel->SelectedName() : std::nullopt; }
  // The commands that apply a template leave their failure in the log.
  template <typename Body>
  void Logged(Body&& body) {
    try {
      body();
    } catch (const std::exception& error) {
      LogLine(error.what());
    }
  }
  // Use and add settings name the selected template; with none selected the template is missing.
  std::string SelectedOrMissing() const {
    if (const std::optional<std::string> name = Selected()) return *name;
    throw TTemplateError(std::string(kTemplateMissingMessage));
  }

  TfrmMorvanePhotosMain& w;
  TTemplateStore store;
  TTemplateListModel model;
  std::unique_ptr<TTemplateCommands> commands;
  TTemplatesPanelWidget* panel = nullptr;
};

namespace {

QString Tr(TranslationDictionary& dictionary, const char* text) {
  return dictionary.Translate(QString::fromUtf8(text));
}

}  // namespace

// The list over the templates folder, made when the window is created.
void TfrmMorvanePhotosMain::ShowTemplatesFolder() {
  templates_ = std::make_shared<TWindowTemplates>(*this);
  TWindowTemplates& t = *templates_;

  TTemplateCommandHooks hooks;
  hooks.Selected = [&t] { return t.Selected(); };
  hooks.WorkingRecord = [this] { return state_.LomoProcessorParams; };
  hooks.AskName = [this](const std::string& initial) {
    return TfrmInputBox::Input(Tr(*dictionary_, "New template name"), Tr(*dictionary_, "Enter new template name"),
                               QString::fromStdString(initial), QString(), this)
        .toStdString();
  };
  hooks.ConfirmDelete = [this] {
    return QMessageBox::question(this, Tr(*dictionary_, "Template delete"),
                                 Tr(*dictionary_, "Do you want to delete the selected template?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  hooks.AskImportFiles = [this] {
    std::vector<fs::path> files;
    for (const QString& file : QFileDialog::getOpenFileNames(this, Tr(*dictionary_, "Import template")))
      files.push_back(PathOfQtFileName(file));
    return files;
  };
  hooks.AskExportFile = [this](const std::string& name) -> std::optional<fs::path> {
    const QString chosen = QFileDialog::getSaveFileName(this, Tr(*dictionary_, "Export template"),
                                                        QString::fromStdString(name + ".qtp"));
    if (chosen.isEmpty()) return std::nullopt;
    return PathOfQtFileName(chosen);
  };
  hooks.ShowMessage = [this](const QString& message) {
    QMessageBox::information(this, windowTitle(), message);
  };
  hooks.RefreshList = [this] { RefreshTemplateList(); };
  t.commands = std::make_unique<TTemplateCommands>(t.store, std::move(hooks));

  const auto command = [&t](void (TTemplateCommands::*run)()) { return [&t, run] { t.Logged([&] { ((*t.commands).*run)(); }); }; };
  struct TRow {
    const char* name;
    const char* caption;
    std::function<void()> handler;
  };
  const TRow rows[] = {
      {"actAddTemplate", "Add template", command(&TTemplateCommands::AddTemplate)},
      {"actDeleteTemplate", "Delete template", command(&TTemplateCommands::DeleteTemplate)},
      {"actRenameTamplate", "Rename template", command(&TTemplateCommands::RenameTemplate)},
      {"actUpdateTemplate", "Update template with current settings", command(&TTemplateCommands::UpdateTemplate)},
      {"actUseTemplate", "Use template", [&t] { t.Logged([&] { t.model.UseTemplate(t.SelectedOrMissing()); }); }},
      {"actAddSettingsFromTemplate", "Add settings from template",
       [&t] { t.Logged([&] { t.model.AddSettingsFromTemplate(t.SelectedOrMissing()); }); }},
      {"actImportTemplate", "Import template", command(&TTemplateCommands::ImportTemplates)},
      {"actExportTemplate", "Export template", command(&TTemplateCommands::ExportTemplate)},
  };
  for (const TRow& row : rows) {
    QAction* action = AddAction(row.name, {}, row.handler);
    action->setText(Tr(*dictionary_, row.caption));
  }
  Action("actAddTemplate")->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));

  TTemplatesPanelWidget::THooks panelHooks;
  panelHooks.MouseEnter = [&t] { t.model.MouseEnter(); };
  panelHooks.MouseMove = [&t](const std::optional<std::string>& item, bool ctrl) { t.model.MouseMove(item, ctrl); };
  panelHooks.MouseLeave = [&t] { t.model.MouseLeave(); };
  panelHooks.Click = [&t](const std::string& item, bool shift) { t.Logged([&] { t.model.Click(item, shift); }); };
  panelHooks.UseSelected = [this] {
    // Whatever the hover showed, this record is for good.
    if (QAction* use = Action("actUseTemplate")) use->trigger();
  };
  panelHooks.RunAction = [this](std::string_view name) {
    if (QAction* action = Action(name)) action->trigger();
  };
  panelHooks.Action = [this](std::string_view name) { return Action(name); };
  panelHooks.LivePreviewChanged = [this](bool on) { settings_.SetTemplateLivePreview(on); };
  panelHooks.OpenOnlineTemplates = [this] {
    if (template_service_.siteHost.isEmpty()) return;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(template_service_.siteHost);
    url.setPath(QStringLiteral("/Templates.aspx"));
    QDesktopServices::openUrl(url);
  };
  panelHooks.Discover = [this] { btnDiscoverNewTemplatesClick(); };
  panelHooks.Translate = [this](const QString& text) { return dictionary_->Translate(text); };

  QWidget* content = panels_widget_ ? panels_widget_->Content(kTemplatesPanel) : nullptr;
  if (!content) return;
  t.panel = new TTemplatesPanelWidget(std::move(panelHooks), content);
  t.panel->SetLivePreview(settings_.IsTemplateLivePreviewOn());
  t.panel->ShowDiscoverOrange(discover_orange_);
  ApplySkinPictures(t.panel);
  RefreshTemplateList();
}

bool TfrmMorvanePhotosMain::DoingTemplatePreview() const { return templates_ && templates_->model.DoingPreview(); }
void TfrmMorvanePhotosMain::SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2& record) {
  if (templates_) templates_->model.SetParamsAfterTemplateListMouseLeave(record);
}

// The ".qtp" file of the command line: a refused one is named as the menu's import names
// it, in a box that does not hold up the start.
void TfrmMorvanePhotosMain::ImportTemplate(const fs::path& fileName) {
  const fs::path folder = templates_ ? templates_->store.Folder() : TFileOperations::GetTemplatesDirectory();
  const TTemplateImportReport report = ImportTemplates({fileName}, folder);
  RefreshTemplateList();
  const QString failed = FailedImportsMessage(report);
  if (failed.isEmpty()) return;
  auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), failed, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TfrmMorvanePhotosMain::ShowDiscoverButtonOrange() {
  discover_orange_ = true;
  if (templates_ && templates_->panel) templates_->panel->ShowDiscoverOrange(true);
}
void TfrmMorvanePhotosMain::ShowDiscoverButtonNormal() {
  discover_orange_ = false;
  if (templates_ && templates_->panel) templates_->panel->ShowDiscoverOrange(false);
}

fs::path TfrmMorvanePhotosMain::SelectedTemplateFile() const {
  if (!templates_) return {};
  const std::optional<std::string> selected = templates_->Selected();
  if (!selected) return {};
  return templates_->store.Folder() / *selected;
}

void TfrmMorvanePhotosMain::RefreshTemplateList() {
  if (templates_ && templates_->panel) templates_->panel->SetNames(templates_->store.List());
}

// In the settings column's coordinates, as the column is scrolled now.
int TfrmMorvanePhotosMain::TemplatesHeaderTop() const {
  if (!panels_widget_) return 0;
  QWidget* header = panels_widget_->Header(kTemplatesPanel);
  return header ? header->mapTo(panels_widget_, QPoint(0, 0)).y() : 0;
}

}  // namespace quintaro
