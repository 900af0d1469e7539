#pragma once
// The keyboard help overlays (F1): over the main window, black and almost opaque, a
// centred panel of white help lines. TMainHelp while the masks panel is hidden (two
// columns), TBrushHelp while it shows. They cover the main window's rectangle grown by 100
// pixels on every side, so nothing of the window shows at its edges. Translated when made.

#include <QWidget>

#include <string_view>
#include <vector>

namespace quintaro {

class TranslationDictionary;

class THelpOverlay : public QWidget {
 public:
  static constexpr int kAlpha = 240;
  static constexpr int kMargin = 100;

  // Shows the overlay over the whole main window and raises it.
  void ShowOverMainWindow();
  QWidget* pnlHelp() const { return panel_; }

 protected:
  THelpOverlay(QWidget* mainWindow, TranslationDictionary& dictionary,
               const std::vector<std::vector<std::string_view>>& columns);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* panel_;
};

class TMainHelp : public THelpOverlay {
 public:
  TMainHelp(QWidget* mainWindow, TranslationDictionary& dictionary);
};

class TBrushHelp : public THelpOverlay {
 public:
  TBrushHelp(QWidget* mainWindow, TranslationDictionary& dictionary);
};

}  // namespace quintaro
