#pragma once
// The main window's tool bar (pnlToolbar): one narrow column of picture buttons beside the
// picture area. A button runs its window action when clicked; one whose mode is on (the
// crop frame shown, the 1:1 zoom, ...) shows its glyph in orange. Where the buttons stand
// is the tool bar layout's (editor/document/toolbar_layout.h).

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/document/toolbar_layout.h"

class QToolButton;

namespace quintaro {

class TToolbarWidget : public QWidget {
 public:
  // `pictures`: the folder of the glyphs ("<glyph>.bmp" and "<glyph>_orange.bmp").
  TToolbarWidget(std::filesystem::path pictures, QWidget* parent);

  // A button showing `glyph` (its first letters when the picture is missing) and `hint`;
  // lit in orange while `lit` says so. Its click is the caller's to connect.
  QToolButton* AddButton(const QString& name, const std::string& glyph, const QString& hint,
                         std::function<bool()> lit = {});
  // A button with a picture of its own (never lit).
  QToolButton* AddButton(const QString& name, const QIcon& icon, const QString& hint);

  // Places and shows or hides the strip's own buttons as the layout says (names of buttons
  // elsewhere in the window are none of the strip's business) and takes the height they need.
  void Layout(const std::vector<TToolbarPlace>& places);
  const std::vector<TToolbarPlace>& Places() const { return places_; }

  // Each glyph lit or not as its mode is now: called by whatever switches a mode, and by the
  // strip itself whenever the mouse enters or leaves a button.
  void ShowModes();
  // That button shows its glyph lit now.
  bool ShownLit(const QString& name) const;
  // The mouse is over that button of the strip now.
  bool Hovered(const QString& name) const { return hovered_ == name; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TButton {
    QToolButton* button;
    std::string glyph;
    std::function<bool()> lit;
    bool shownLit = false;
  };
  QToolButton* NewButton(const QString& name, const QString& hint);
  void ShowGlyph(TButton& button, bool lit);

  std::filesystem::path pictures_;
  std::vector<TButton> buttons_;
  std::vector<TToolbarPlace> places_;
  QString hovered_;
};

}  // namespace quintaro
