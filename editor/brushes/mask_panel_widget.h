#pragma once
// The masks panel pnlMask: black, at the window's left, full height. Its settings part holds
// the mask buttons, the brush controls and "Done"; its toolbar the six mode buttons, blur
// painting and the picture without the mask. It shows and forwards; TMaskPanel decides.

#include <QWidget>

#include <filesystem>
#include <functional>

class QAction;
class QToolButton;
class QPushButton;

namespace quintaro {

class TBrushControlsWidget;

inline constexpr int kMaskPanelWidth = 281;
inline constexpr int kMaskToolbarWidth = 40;

class TMaskPanelWidget : public QWidget {
 public:
  // `pictures` is the program's UserInterface folder; `translate` gives the user's words.
  TMaskPanelWidget(TBrushControlsWidget* controls, std::filesystem::path pictures,
                   std::function<QString(const QString&)> translate, QWidget* parent);

  // The commands behind the buttons.
  void SetCommands(QAction* invert, QAction* copy, QAction* paste, QAction* clear, QAction* done, QAction* blur);
  // A mode's button in the toolbar, showing `glyph` (a UserInterface picture's name).
  void AddModeButton(QAction* mode, const char* glyph);
  // The mask and blur buttons' pictures.
  void ShowGlyphs(bool showingMask, bool blurOn);

  // The mask button clicked, the mouse over it or gone; the same for show-without-mask.
  std::function<void()> MaskToggleClicked, MaskToggleEntered, MaskToggleLeft;
  std::function<void()> WithoutMaskEntered, WithoutMaskLeft;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddButton(QWidget* parent, const char* name, const char* hint, const char* glyph, int x, int y);
  void SetGlyph(QToolButton* button, const char* glyph);

  std::filesystem::path pictures_;
  std::function<QString(const QString&)> translate_;
  QWidget* settings_;
  QWidget* toolbar_;
  QToolButton* mask_toggle_;
  QToolButton* invert_;
  QToolButton* copy_;
  QToolButton* paste_;
  QToolButton* clear_;
  QToolButton* blur_;
  QToolButton* without_mask_;
  QPushButton* done_;
  int next_mode_top_ = 8;
};

}  // namespace quintaro
