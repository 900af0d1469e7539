/*
 * Builds a grid of white labels on a panel, one column for each inner list, over a dark fill. The
 * constructor makes and translates all texts and leaves the overlay hidden. Showing it takes the
 * main window's current size; the resize that follows centres the panel. The subclasses supply
 * only their tables and an object name.
 */
#include "editor/window/help_overlay_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "editor/window/help_lines.h"
#include "dialogs/form_translate.h"

namespace quintaro {

THelpOverlay::THelpOverlay(QWidget* mainWindow, TranslationDictionary& dictionary,
                           const std::vector<std::vector<std::string_view>>& columns)
    : QWidget(mainWindow), panel_(new QWidget(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Keys stay with the main window: releasing F1 closes the overlay there.
  setFocusPolicy(Qt::NoFocus);
  panel_->setObjectName(QStringLiteral("pnlHelp"));
  QPalette colours = panel_->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  panel_->setPalette(colours);
  auto* grid = new QGridLayout(panel_);
  grid->setHorizontalSpacing(48);
  grid->setVerticalSpacing(3);
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    for (int r = 0; r < static_cast<int>(columns[c].size()); ++r) {
      const std::string_view line = columns[c][r];
      auto* label = new QLabel(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), panel_);
      label->setTextFormat(Qt::PlainText);
      QFont font = label->font();
      font.setPointSize(11);
      label->setFont(font);
      grid->addWidget(label, r, c, Qt::AlignLeft | Qt::AlignTop);
    }
  }
  // Comes before adjustSize, since the translated texts decide how big the panel must be.
  FormTranslate(this, dictionary);
  panel_->adjustSize();
  hide();
}

void THelpOverlay::ShowOverMainWindow() {
  const QWidget* window = parentWidget();
  // In the window's own coordinates: its rectangle grown on every side.
  setGeometry(-kMargin, -kMargin, window->width() + 2 * kMargin, window->height() + 2 * kMargin);
  show();
  raise();
}

void THelpOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, kAlpha));
}

void THelpOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The margins are equal, so this centres on the main window too: a window 1200 wide gives an
  // overlay of 1400, and a 600-pixel panel goes to 400, which is 300 in the window.
  panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

namespace {

// Copies only the views; the constructor turns them into QStrings and keeps none.
std::vector<std::string_view> Lines(auto const& table) { return {table.begin(), table.end()}; }

}  // namespace

TMainHelp::TMainHelp(QWidget* mainWindow, TranslationDictionary& dictionary)
    : THelpOverlay(mainWindow, dictionary, {Lines(kMainHelpFirstColumn), Lines(kMainHelpSecondColumn)}) {
  setObjectName(QStringLiteral("MainHelp"));
}

TBrushHelp::TBrushHelp(QWidget* mainWindow, TranslationDictionary& dictionary)
    : THelpOverlay(mainWindow, dictionary, {Lines(kBrushHelpLines)}) {
  setObjectName(QStringLiteral("BrushHelp"));
}

}  // namespace quintaro
