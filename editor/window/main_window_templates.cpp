// The templates' place in the window: the controller over the state, the settings and the
// undo history, its commands as the window's actions, its panel in the settings column,
// and the window's dialogs the commands ask through.

#include <QFileDialog>
#include <QMessageBox>

#include "editor/controls/parameter_panels_widget.h"
#include "editor/templates/templates_controller.h"
#include "editor/templates/templates_panel_widget.h"
#include "editor/window/input_box_form.h"
#include "editor/window/main_window.h"
#include "editor/window/main_window_keys.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/files/file_name_bytes.h"

namespace quintaro {

namespace fs = std::filesystem;

// The window calls and dialogs the templates need.
class TWindowTemplatesHost final : public TTemplatesHost {
 public:
  explicit TWindowTemplatesHost(TfrmMorvanePhotosMain& window) : w_(window) {}

  void ParamsToControls() override { w_.ParamsToControls(); }
  // The list's mouse reaches these only once the window is made, preview loop and keys with it.
  void ScheduleEffectsRefresh(std::chrono::milliseconds delay) override { w_.Preview().ScheduleEffectsRefresh(delay); }
  bool SettingsMouseChangeAllowed() const override { return w_.Keys().modes.SettingsMouseChangeAllowed(); }
  std::string AskName(const std::string& initial) override {
    return TfrmInputBox::Input(Tr("New template name"), Tr("Enter new template name"), QString::fromStdString(initial),
                               QString(), &w_)
        .toStdString();
  }
  bool ConfirmDelete() override {
    return QMessageBox::question(&w_, Tr("Template delete"), Tr("Do you want to delete the selected template?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }
  std::vector<fs::path> AskImportFiles() override {
    std::vector<fs::path> files;
    for (const QString& file : QFileDialog::getOpenFileNames(&w_, Tr("Import template")))
      files.push_back(PathOfQtFileName(file));
    return files;
  }
  std::optional<fs::path> AskExportFile(const std::string& name) override {
    const QString chosen =
        QFileDialog::getSaveFileName(&w_, Tr("Export template"), QString::fromStdString(name + ".qtp"));
    if (chosen.isEmpty()) return std::nullopt;
    return PathOfQtFileName(chosen);
  }
  void ShowMessage(const QString& message) override { QMessageBox::information(&w_, w_.windowTitle(), message); }

 private:
  QString Tr(const char* text) const { return w_.Dictionary().Translate(QString::fromUtf8(text)); }
  TfrmMorvanePhotosMain& w_;
};

// The list over the templates folder, made when the window is created.
void TfrmMorvanePhotosMain::ShowTemplatesFolder() {
  templates_host_ = std::make_shared<TWindowTemplatesHost>(*this);
  templates_ = std::make_shared<TTemplatesController>(state_, settings_, undo_.get(), *templates_host_,
                                                      template_service_.siteHost);
  templates_->ShowDiscoverOrange(discover_orange_);
  for (const TTemplatesController::TCommand& row : TTemplatesController::Commands()) {
    QAction* action = AddAction(row.action, {}, [this, run = row.run] { ((*templates_).*run)(); });
    action->setText(dictionary_->Translate(QString::fromUtf8(row.caption)));
  }
  Action("actAddTemplate")->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));

  TTemplatesPanelWidget::THooks hooks;
  hooks.RunAction = [this](std::string_view name) {
    if (QAction* action = Action(name)) action->trigger();
  };
  hooks.Action = [this](std::string_view name) { return Action(name); };
  hooks.Discover = [this] { btnDiscoverNewTemplatesClick(); };
  hooks.Translate = [this](const QString& text) { return dictionary_->Translate(text); };
  QWidget* content = panels_widget_ ? panels_widget_->Content(kTemplatesPanel) : nullptr;
  if (!content) return;
  templates_panel_ = new TTemplatesPanelWidget(*templates_, std::move(hooks), content);
  ApplySkinPictures(templates_panel_);
  templates_->SetView(templates_panel_);
}

bool TfrmMorvanePhotosMain::DoingTemplatePreview() const { return templates_ && templates_->DoingPreview(); }
void TfrmMorvanePhotosMain::SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2& record) {
  if (templates_) templates_->SetParamsAfterTemplateListMouseLeave(record);
}

// The ".qtp" file of the command line: a refused one is named as the menu's import names
// it, in a box that does not hold up the start.
void TfrmMorvanePhotosMain::ImportTemplate(const fs::path& fileName) {
  if (!templates_) return;
  const QString failed = templates_->ImportTemplateFile(fileName);
  if (failed.isEmpty()) return;
  auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), failed, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TfrmMorvanePhotosMain::ShowDiscoverButtonOrange() {
  discover_orange_ = true;
  if (templates_) templates_->ShowDiscoverOrange(true);
}
void TfrmMorvanePhotosMain::ShowDiscoverButtonNormal() {
  discover_orange_ = false;
  if (templates_) templates_->ShowDiscoverOrange(false);
}

fs::path TfrmMorvanePhotosMain::SelectedTemplateFile() const {
  return templates_ ? templates_->SelectedTemplateFile() : fs::path();
}

void TfrmMorvanePhotosMain::RefreshTemplateList() {
  if (templates_) templates_->RefreshList();
}

// In the settings column's coordinates, as the column is scrolled now.
int TfrmMorvanePhotosMain::TemplatesHeaderTop() const {
  if (!panels_widget_) return 0;
  QWidget* header = panels_widget_->Header(kTemplatesPanel);
  return header ? header->mapTo(panels_widget_, QPoint(0, 0)).y() : 0;
}

}  // namespace quintaro
