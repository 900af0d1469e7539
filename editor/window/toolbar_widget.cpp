/*
 * Keeps a column of tool buttons and remembers which picture each glyph button shows, so a mode
 * change reloads only the pictures that differ. AddButton creates buttons at the top of the strip;
 * Layout then finds them by object name, places them and sets the strip's height. An event filter
 * on the buttons tracks the hovered name and has ShowModes ask the `lit` callbacks again.
 */
#include "editor/window/toolbar_widget.h"

#include <QEvent>
#include <QToolButton>

#include "editor/controls/skin_widget_pictures.h"

namespace quintaro {

namespace {

constexpr int kGlyphSize = 24;

}  // namespace

TToolbarWidget::TToolbarWidget(std::filesystem::path pictures, QWidget* parent)
    : QWidget(parent), pictures_(std::move(pictures)) {
  setObjectName(QStringLiteral("pnlToolbar"));
  // A child widget fills itself with its palette's Window colour only when this is on, so the
  // black set below relies on it.
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::ButtonText, Qt::white);
  setPalette(black);
  resize(kToolbarColumnWidth, 0);
}

QToolButton* TToolbarWidget::NewButton(const QString& name, const QString& hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(QSize(kGlyphSize, kGlyphSize));
  button->setToolTip(hint);
  button->setGeometry((kToolbarColumnWidth - kToolbarButtonSize) / 2, 0, kToolbarButtonSize, kToolbarButtonSize);
  button->installEventFilter(this);
  return button;
}

QToolButton* TToolbarWidget::AddButton(const QString& name, const std::string& glyph, const QString& hint,
                                       std::function<bool()> lit) {
  QToolButton* button = NewButton(name, hint);
  buttons_.push_back({button, glyph, std::move(lit)});
  // The first picture is the unlit one, without asking `lit`; the next ShowModes corrects it if
  // the mode is already on.
  ShowGlyph(buttons_.back(), false);
  return button;
}

QToolButton* TToolbarWidget::AddButton(const QString& name, const QIcon& icon, const QString& hint) {
  // Not entered in buttons_, so ShowModes leaves its icon alone and ShownLit answers false for it.
  QToolButton* button = NewButton(name, hint);
  button->setIcon(icon);
  return button;
}

void TToolbarWidget::ShowGlyph(TButton& button, bool lit) {
  button.shownLit = lit;
  SetButtonGlyph(button.button, pictures_, lit ? button.glyph + "_orange" : button.glyph,
                 QString::fromStdString(button.glyph).left(2));
}

void TToolbarWidget::Layout(const std::vector<TToolbarPlace>& places) {
  places_ = places;
  for (const TToolbarPlace& place : places) {
    auto* button = findChild<QToolButton*>(QString::fromLatin1(place.button.data(), qsizetype(place.button.size())),
                                           Qt::FindDirectChildrenOnly);
    if (!button) continue;
    // An entry without a top leaves the button at its earlier height.
    if (place.top) button->move(button->x(), *place.top);
    button->setVisible(place.visible);
  }
  resize(kToolbarColumnWidth, ToolbarHeight(places));
}

bool TToolbarWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    hovered_ = watched->objectName();
    ShowModes();
  } else if (event->type() == QEvent::Leave && hovered_ == watched->objectName()) {
    // Cleared only by the button still recorded: if the Enter of a neighbour came first, its name
    // stays.
    hovered_.clear();
    ShowModes();
  }
  // False lets the button handle the event too, which its raised look under the mouse needs.
  return false;
}

bool TToolbarWidget::ShownLit(const QString& name) const {
  for (const TButton& button : buttons_)
    if (button.button->objectName() == name) return button.shownLit;
  return false;
}

void TToolbarWidget::ShowModes() {
  for (TButton& button : buttons_) {
    // A button without a callback counts as unlit.
    const bool lit = button.lit && button.lit();
    if (lit != button.shownLit) ShowGlyph(button, lit);
  }
}

}  // namespace quintaro
