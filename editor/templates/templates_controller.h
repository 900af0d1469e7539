#pragma once
// The templates of the settings column: the list over the templates folder, its hover
// preview (TTemplateListModel) over the working record and the controls, and the commands
// of its menu. The list's widgets show it through TTemplatesView; the dialogs and the few
// calls into the editor around it come through TTemplatesHost.

#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/session/editor_state.h"
#include "editor/templates/template_sharing.h"
#include "services/templates/template_list_model.h"
#include "services/templates/template_store.h"

namespace quintaro {

class TQVSettings;
class TTemplateCommands;
class TUndoHistory;

// The list's widgets.
class TTemplatesView {
 public:
  virtual ~TTemplatesView() = default;
  virtual std::optional<std::string> SelectedName() const = 0;
  virtual void Select(const std::string& name) = 0;
  virtual void SetListFocus(bool focused) = 0;
  // The names the list shows; the selection stays on a name that is still there.
  virtual void SetNames(const std::vector<std::string>& names) = 0;
  // The orange discover button in place of the normal one.
  virtual void ShowDiscoverOrange(bool orange) = 0;
};

// What the templates ask of the editor around them.
class TTemplatesHost {
 public:
  virtual ~TTemplatesHost() = default;
  // Every control set from the working record.
  virtual void ParamsToControls() = 0;
  virtual void ScheduleEffectsRefresh(std::chrono::milliseconds delay) = 0;
  // True while a held letter key lets the mouse drive a slider: the list ignores the mouse.
  virtual bool SettingsMouseChangeAllowed() const = 0;
  // The commands' dialogs: a typed name (empty: cancelled), the delete question, the files
  // to import, the file to export to (none: cancelled), a message.
  virtual std::string AskName(const std::string& initial) = 0;
  virtual bool ConfirmDelete() = 0;
  virtual std::vector<std::filesystem::path> AskImportFiles() = 0;
  virtual std::optional<std::filesystem::path> AskExportFile(const std::string& name) = 0;
  virtual void ShowMessage(const QString& message) = 0;
};

class TTemplatesController final : private TTemplateListHost {
 public:
  // `undo` may be null (no history); `siteHost` is the template service's web site (empty:
  // none); the templates folder is the program's unless `folder` is given.
  TTemplatesController(TEditorState& state, TQVSettings& settings, TUndoHistory* undo, TTemplatesHost& host,
                       QString siteHost, std::optional<std::filesystem::path> folder = std::nullopt);
  ~TTemplatesController() override;
  TTemplatesController(const TTemplatesController&) = delete;
  TTemplatesController& operator=(const TTemplatesController&) = delete;

  // The list's widgets; null while there are none.
  void SetView(TTemplatesView* view);

  // The commands of the menu; a failure to apply a template is logged.
  void AddTemplate();
  void DeleteTemplate();
  void RenameTemplate();
  void UpdateTemplate();
  void UseTemplate();
  void AddSettingsFromTemplate();
  void ImportTemplates();
  void ExportTemplate();
  // A command with its action's name and caption, in the menu's order.
  struct TCommand {
    const char* action;
    const char* caption;
    void (TTemplatesController::*run)();
  };
  static const std::array<TCommand, 8>& Commands();

  // The list's mouse (TTemplateListModel).
  void MouseEnter();
  void MouseMove(const std::optional<std::string>& item, bool ctrlHeld);
  void MouseLeave();
  void Click(const std::string& item, bool shiftHeld);
  bool DoingPreview() const;
  void SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2& record);

  // The setting TemplateLivePreview.
  bool LivePreview() const;
  void SetLivePreview(bool on);
  // The web site's templates page; empty without a site.
  QUrl OnlineTemplatesAddress() const;

  // A ".qtp" file into the templates folder, the list read again; the message that names
  // a refused file (empty when it was taken).
  QString ImportTemplateFile(const std::filesystem::path& fileName);
  void ShowDiscoverOrange(bool orange);
  // The template selected in the list (empty when none).
  std::filesystem::path SelectedTemplateFile() const;
  // What "Share template" sends: the selected template, the picture on screen, the working
  // and the reset record.
  TShareTemplateInputs ShareInputs() const;
  void RefreshList();

 private:
  TLomoProcessorParamsV2 WorkingRecord() const override;
  void ShowRecord(const TLomoProcessorParamsV2& record) override;
  void SelectTemplate(const std::string& name) override;
  void SetListFocus(bool focused) override;
  void ScheduleEffectsRefresh(int milliseconds) override;
  void PushToUndoHistory() override;
  TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& base,
                                               const TLomoProcessorParamsV2& adding) override;
  bool TemplateLivePreview() const override;
  bool SettingsMouseChangeAllowed() const override;
  void Log(const std::string& line) override;

  std::optional<std::string> Selected() const;
  // Use and add settings name the selected template; with none selected it is missing.
  std::string SelectedOrMissing() const;

  TEditorState& state_;
  TQVSettings& settings_;
  TUndoHistory* undo_;
  TTemplatesHost& host_;
  const QString site_host_;
  TTemplateStore store_;
  TTemplateListModel model_;
  std::unique_ptr<TTemplateCommands> commands_;
  TTemplatesView* view_ = nullptr;
  bool discover_orange_ = false;
};

}  // namespace quintaro
