#pragma once
// The Templates panel of the settings column: the list of templates (flbTemplates) with its
// menu, the "+" and "-" buttons, the live-preview box, the "Online" link and the two
// discover buttons. The widgets only show and forward: the list's mouse and the live-preview
// box go to the templates controller, the buttons and the menu run the window's actions by
// name.

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/templates/templates_controller.h"

class QAbstractButton;
class QLabel;
class QMenu;

namespace quintaro {

class TSkinCheckBox;

// The menu of the list in its order; an empty name is a separator.
inline constexpr std::string_view kTemplateMenuActions[] = {
    "actAddTemplate",     "actDeleteTemplate",          "actRenameTamplate", "actUpdateTemplate", "",
    "actUseTemplate",     "actAddSettingsFromTemplate", "",                  "actImportTemplate", "actExportTemplate",
    "actShareTemplate"};

class TTemplatesPanelWidget : public QWidget, public TTemplatesView {
 public:
  // The window's side: its actions and the discovery.
  struct THooks {
    // Runs a window action by its name (a double click, Enter or a line feed on a template
    // runs actUseTemplate: whatever the hover showed, that record is for good).
    std::function<void(std::string_view action)> RunAction;
    // The menu's entries: the window's actions of these names.
    std::function<QAction*(std::string_view action)> Action;
    std::function<void()> Discover;
    std::function<QString(const QString&)> Translate;
  };

  TTemplatesPanelWidget(TTemplatesController& controller, THooks hooks, QWidget* parent);

  void SetNames(const std::vector<std::string>& names) override;
  std::optional<std::string> SelectedName() const override;
  void Select(const std::string& name) override;
  void SetListFocus(bool focused) override;
  void SetLivePreview(bool on);
  void ShowDiscoverOrange(bool orange) override;

  QListWidget* List() const { return list_; }
  QMenu* Menu() const { return menu_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The panel fills the content panel it was given, whatever size the column gives that.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TList;
  void BuildMenu();

  TTemplatesController& controller_;
  THooks hooks_;
  QListWidget* list_;
  QMenu* menu_ = nullptr;
  TSkinCheckBox* live_preview_;
  QLabel* online_;
  QAbstractButton* discover_;
  QAbstractButton* discover_orange_;
};

}  // namespace quintaro
