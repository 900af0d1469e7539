#pragma once
// The Templates panel of the settings column: the list of templates (flbTemplates) with its
// menu, the "+" and "-" buttons, the live-preview box, the "Online" link and the two
// discover buttons. The widgets only show and forward: the list's mouse goes to the window's
// TTemplateListModel, the buttons and the menu run the window's actions by name.

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class TTemplatesPanelWidget : public QWidget {
 public:
  struct THooks {
    std::function<void()> MouseEnter;
    // Over a template's name, or over the empty part of the list (nullopt).
    std::function<void(const std::optional<std::string>& item, bool ctrlHeld)> MouseMove;
    std::function<void()> MouseLeave;
    std::function<void(const std::string& item, bool shiftHeld)> Click;
    // A double click, Enter or a line feed on a template.
    std::function<void()> UseSelected;
    // Runs a window action by its name.
    std::function<void(std::string_view action)> RunAction;
    // The menu's entries: the window's actions of these names.
    std::function<QAction*(std::string_view action)> Action;
    std::function<void(bool on)> LivePreviewChanged;
    std::function<void()> OpenOnlineTemplates;
    std::function<void()> Discover;
    std::function<QString(const QString&)> Translate;
  };

  TTemplatesPanelWidget(THooks hooks, QWidget* parent);

  // The names the list shows; the selection stays on a name that is still there.
  void SetNames(const std::vector<std::string>& names);
  std::optional<std::string> SelectedName() const;
  void Select(const std::string& name);
  void SetLivePreview(bool on);
  // The orange discover button in place of the normal one.
  void ShowDiscoverOrange(bool orange);

  QListWidget* List() const { return list_; }
  QMenu* Menu() const { return menu_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The panel fills the content panel it was given, whatever size the column gives that.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TList;
  void BuildMenu();

  THooks hooks_;
  QListWidget* list_;
  QMenu* menu_ = nullptr;
  TSkinCheckBox* live_preview_;
  QLabel* online_;
  QAbstractButton* discover_;
  QAbstractButton* discover_orange_;
};

}  // namespace quintaro
