#pragma once
// The settings column at the left of the main window (`pnlSettings`): the foldable panels
// of the parameter controls, built from the control table, inside a page scroller. The
// widgets only show the panels' state (TParameterPanels) and forward what the user does
// to it; the header clicks, reset buttons and the dirt menu's first entry run the window's
// actions by name, so every one of them first ends a pending edit.

#include <QMenu>
#include <QWidget>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/controls/caption_fit_widget.h"
#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels.h"
#include "editor/controls/settings_column.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace quintaro {

class TParameterEdit;
class TSkinCheckBox;
class TSkinResetButton;
class TSkinSlider;
class TSkinSwitch;

// The column's width and where the widgets of a row sit.
inline constexpr int kSettingsColumnWidth = 262;

class TParameterPanelsWidget : public QWidget {
 public:
  struct THooks {
    // The translation of a text the column shows.
    std::function<QString(const QString&)> Translate;
    // Runs a window action by its name (the show and reset actions, the dirt menu's "Random").
    std::function<void(std::string_view action)> RunAction;
    // Enter in an edit box: actFinnishEditing.
    std::function<void()> FinishEditing;
    // A "Random" entry of one of the dirt menu's ranges.
    std::function<void(const TScratchRange& range)> RandomScratchType;
    // The main window's height (Metadata and Templates follow it).
    std::function<int()> MainWindowHeight;
  };

  TParameterPanelsWidget(TParameterPanels& panels, THooks hooks, QWidget* parent);

  // Stacks the panels (LayoutSettingsPanels) and scrolls back to the top.
  void LayoutSettingsPanels();
  // A show action: folds the panel in or out, lays out, and scrolls as the panel wants.
  // True when the panel now shows.
  bool ToggleColumnPanel(int panel);
  std::array<bool, kColumnPanelCount> ContentVisibility() const { return visible_; }
  const TColumnLayout& Layout() const { return layout_; }

  // SettingsPanelsPosition: the offset of the panels, 0 or negative.
  int SettingsPanelsPosition() const { return position_; }
  void SetSettingsPanelsPosition(int position);
  // One notch of the mouse wheel: the panels scroll up (down) by a step, as far as they reach.
  void ScrollByNotch(bool up);

  // Shows every control as the panels' state has it (after the window was translated).
  void ShowAll();
  // Gives every caption of the column the room its (translated) text needs.
  void FitCaptions();
  // The reset glyph of the skinned reset buttons, for the desaturation's own reset.
  void ShareResetGlyph();

  TSkinSlider* Slider(int slider) const { return sliders_[static_cast<std::size_t>(slider)]; }
  TParameterEdit* EditBox(int slider) const { return edits_[static_cast<std::size_t>(slider)]; }
  QWidget* Header(int panel) const { return headers_[static_cast<std::size_t>(panel)]; }
  QWidget* Content(int panel) const { return contents_[static_cast<std::size_t>(panel)]; }
  QLabel* HeaderLabel(int panel) const { return header_labels_[static_cast<std::size_t>(panel)]; }
  QWidget* PageScrollerHelper() const { return helper_; }
  // pmScratchesLeaksDirt.
  QMenu* ScratchesMenu() const { return menu_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  class TRowBuilder;
  void BuildHeader(int panel);
  void BuildContents();
  void BuildBasics(TRowBuilder& rows);
  void SliderRows(TRowBuilder& rows, TPanelGroup group);
  void PopupShapesRow(TRowBuilder& rows);
  void FlashRow(TRowBuilder& rows, int flash);
  void BuildEffects(TRowBuilder& rows);
  void BuildLayer(TRowBuilder& rows);
  void BuildLensAndFrame(TRowBuilder& rows);
  void BuildScratchesMenu();
  // A parameter slider with its edit box at the right end of the row.
  TSkinSlider* AddSlider(int slider, QWidget* panel, int x, int y, int width);
  TSkinCheckBox* AddCheckBox(int check, QWidget* panel, int x, int y);
  void PlaceViewport();
  // The observer of the panels' state.
  void ShowControl(TControlKind kind, int index);
  QString Tr(std::string_view text) const;

  TParameterPanels& panels_;
  THooks hooks_;
  QWidget* viewport_;  // pgscrlrSettingsPanels
  QWidget* helper_;    // pnlPageScrollerHelper
  std::array<QWidget*, kColumnPanelCount> headers_{};
  std::array<QLabel*, kColumnPanelCount> header_labels_{};
  std::array<QWidget*, kColumnPanelCount> folds_{};
  std::array<QWidget*, kColumnPanelCount> contents_{};
  std::array<int, kColumnPanelCount> content_heights_{};
  std::array<TSkinSwitch*, kPanelGroupCount> switches_{};
  std::array<bool, kColumnPanelCount> visible_{};
  std::array<TSkinSlider*, kSliderCount> sliders_{};
  std::array<TParameterEdit*, kSliderCount> edits_{};
  std::array<TSkinCheckBox*, kCheckCount> checks_{};
  std::array<QWidget*, kPopupShapeCount> shapes_{};
  std::array<QLabel*, kFlashCount> flash_labels_{};
  std::vector<TSliderCaption> slider_captions_;
  QLabel* scratch_label_ = nullptr;
  QLabel* desaturation_label_ = nullptr;
  TSkinResetButton* desaturation_reset_ = nullptr;
  QComboBox* blend_list_ = nullptr;
  QRadioButton* start_image_ = nullptr;
  QRadioButton* final_image_ = nullptr;
  QMenu* menu_ = nullptr;
  TColumnLayout layout_;
  int position_ = 0;
};

}  // namespace quintaro
