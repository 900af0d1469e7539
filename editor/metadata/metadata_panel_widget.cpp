/*
 * Connects a group of Qt controls to a metadata model in both directions. The constructor builds
 * the controls, installs this widget as the event filter of the stars and text boxes, and fills
 * everything through ShowModel. User input goes to the model first, through signal handlers and
 * the event filter, and the affected controls are then read back from it, so the widget keeps no
 * copy of the tags. showing_ is raised while controls are set from the model, which stops the
 * slider's signal from writing back. The model is held by reference and must outlive the panel.
 */
#include "editor/metadata/metadata_panel_widget.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>

namespace quintaro {

namespace {

constexpr int kMargin = 8;
constexpr int kStarTop = 4;
constexpr int kStarSize = 22;
constexpr int kStarPixels = 18;
constexpr int kLabelHeight = 16;
constexpr int kBoxHeight = 20;
constexpr int kColumnWidth = 110;
constexpr int kSliderWidth = 16;
constexpr int kSearchHeight = 20;
constexpr int kMagnifierSize = 16;
constexpr QChar kStarGlyph(0x2605);

// The two styles below are made from this string at start-up, which works because the statics of
// one source file are initialised in the order they are written.
const QString kBoxStyle = QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid rgb(90, 90, 90); }");
const QString kIdleBoxStyle = kBoxStyle.arg(QStringLiteral("#3F3F3F"), QStringLiteral("white"));
const QString kTypingBoxStyle = kBoxStyle.arg(QStringLiteral("white"), QStringLiteral("black"));

// Index 0 names star 1. An entry short of kMaximumRating would be a null pointer, an entry too
// many does not compile.
constexpr std::array<const char*, kMaximumRating> kStarNames{"lblStarOne", "lblStarTwo", "lblStarThree",
                                                             "lblStarFour", "lblStarFive"};

// Sets both roles, since a label draws with WindowText while edit and item widgets draw with Text.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

// A cell shows one line of at most the overlay's length; the cell elides the rest.
QString CellText(const QString& text) {
  // Cutting first bounds the work on a very long value. Each break character becomes one space, so
  // the length stays within the limit and a CR LF pair shows as two spaces.
  QString cell = text.left(kMetadataOverlayValueLimit);
  cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return cell;
}

QPixmap MagnifierPicture() {
  QPixmap picture(kMagnifierSize, kMagnifierSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 200, 200), 2));
  painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  // The ring has its centre at 6,6 and a radius of 4.5, so it crosses the diagonal near 9.2; the
  // handle starts at 9.5 and the 2 pixel pen closes the gap.
  painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
  return picture;
}

}  // namespace

TMetadataPanelWidget::TMetadataPanelWidget(MetadataModel& model, THooks hooks, QWidget* parent)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("pnlExifControls"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0x3F, 0x3F, 0x3F));
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  BuildStars();
  comments_ = AddBox("edtUserComments", "User comments");
  keywords_ = AddBox("edtKeywords", "Keywords");
  BuildGrid();
  BuildSearch();
  installEventFilter(this);
  ShowModel();
}

QString TMetadataPanelWidget::Tr(const char* text) const {
  const QString original = QString::fromUtf8(text);
  return hooks_.Translate ? hooks_.Translate(original) : original;
}

void TMetadataPanelWidget::BuildStars() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(kStarPixels);
  for (int k = 0; k < kMaximumRating; ++k) {
    auto* star = new QLabel(QString(kStarGlyph), this);
    star->setObjectName(QString::fromLatin1(kStarNames[static_cast<std::size_t>(k)]));
    star->setTextFormat(Qt::PlainText);
    star->setAlignment(Qt::AlignCenter);
    star->setFont(font);
    star->setCursor(Qt::PointingHandCursor);
    star->installEventFilter(this);
    stars_[static_cast<std::size_t>(k)] = star;
  }
}

QLineEdit* TMetadataPanelWidget::AddBox(const char* name, const char* caption) {
  auto* label = new QLabel(Tr(caption), this);
  label->setTextFormat(Qt::PlainText);
  SetTextColour(label, Qt::white);
  // comments_ is still null during the first call and set by the second, so the comments label
  // gets slot 0 and the keywords label slot 1, the order PlaceControls relies on. With the two
  // calls swapped, both labels would go to slot 0 and slot 1 would stay null.
  box_labels_[comments_ ? 1 : 0] = label;
  auto* box = new QLineEdit(this);
  box->setObjectName(QString::fromLatin1(name));
  box->setStyleSheet(kIdleBoxStyle);
  box->installEventFilter(this);
  // Enter leaves the box (and so writes when the text changed).
  QObject::connect(box, &QLineEdit::returnPressed, box, [box] { box->clearFocus(); });
  QObject::connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
    if (showing_) return;
    if (box == keywords_) {
      model_.SetKeywords(text);
    } else {
      model_.SetUserComments(text);
    }
    // The boxes are left out here: ShowBoxes would set the text again while the user types and
    // move the caret to the end.
    ShowRows();
    ShowSlider();
  });
  return box;
}

void TMetadataPanelWidget::BuildGrid() {
  grid_ = new QTableWidget(0, 2, this);
  grid_->setObjectName(QStringLiteral("grdExif"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  // A header keeps its sections at or above its minimum size, so the minimum is lowered to let the
  // row height hold exactly.
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(kMetadataRowHeight);
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  grid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The hidden bar still scrolls the grid when its value is set. With ScrollPerItem that value is
  // a row number, so TopRow fits without conversion.
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setTextElideMode(Qt::ElideRight);
  grid_->setWordWrap(false);
  grid_->setShowGrid(false);
  // The grid never holds the focus: typed keys stay the window's.
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setStyleSheet(
      QStringLiteral("QTableWidget { background: #3F3F3F; color: white; border: none; }"
                     "QTableWidget::item { border-bottom: 1px solid rgb(90, 90, 90); padding-left: 2px; }"));

  slider_ = new QSlider(Qt::Vertical, this);
  slider_->setObjectName(QStringLiteral("gbrMetadata"));
  slider_->setFocusPolicy(Qt::NoFocus);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  // Also fires when ShowSlider sets the range or value; the flag lets through only moves by the
  // user or by ScrollRows.
  QObject::connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (showing_) return;
    model_.SetSliderValue(value);
    grid_->verticalScrollBar()->setValue(model_.TopRow());
  });
}

void TMetadataPanelWidget::BuildSearch() {
  magnifier_ = new QLabel(this);
  magnifier_->setObjectName(QStringLiteral("imgFindTag"));
  magnifier_->setPixmap(MagnifierPicture());
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("edtFindTag"));
  search_->setStyleSheet(kIdleBoxStyle);
  search_->installEventFilter(this);
  QObject::connect(search_, &QLineEdit::returnPressed, search_, [this] { search_->clearFocus(); });
  QObject::connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.SetSearchText(text);
    ShowRows();
    ShowSlider();
  });
}

void TMetadataPanelWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
  // The slider's range is worked out from the grid's height, which PlaceControls may just have
  // changed.
  ShowSlider();
}

void TMetadataPanelWidget::PlaceControls() {
  for (int k = 0; k < kMaximumRating; ++k) stars_[static_cast<std::size_t>(k)]->setGeometry(kMargin + k * kStarSize, kStarTop, kStarSize, kStarSize);
  const int boxWidth = 2 * kColumnWidth + kSliderWidth;
  int y = kStarTop + kStarSize + 4;
  for (std::size_t i = 0; i < box_labels_.size(); ++i) {
    box_labels_[i]->setGeometry(kMargin, y, boxWidth, kLabelHeight);
    y += kLabelHeight;
    (i == 0 ? comments_ : keywords_)->setGeometry(kMargin, y, boxWidth, kBoxHeight);
    y += kBoxHeight + 6;
  }
  // With a height of 400, y is 114 here and searchTop 376, which leaves the grid 258 pixels. With
  // a height of 100, searchTop stays at 114 instead of 76, and the grid's height would be -4
  // without the limit of 0.
  const int searchTop = std::max(y, height() - kSearchHeight - 4);
  grid_->setGeometry(kMargin, y, 2 * kColumnWidth, std::max(0, searchTop - 4 - y));
  slider_->setGeometry(kMargin + 2 * kColumnWidth, y, kSliderWidth, grid_->height());
  magnifier_->setGeometry(kMargin, searchTop + (kSearchHeight - kMagnifierSize) / 2, kMagnifierSize, kMagnifierSize);
  search_->setGeometry(kMargin + kMagnifierSize + 4, searchTop, boxWidth - kMagnifierSize - 4, kSearchHeight);
}

void TMetadataPanelWidget::ShowModel() {
  ShowRows();
  ShowSlider();
  ShowStars();
  ShowBoxes();
}

void TMetadataPanelWidget::ShowRows() {
  const std::vector<MetadataRow>& rows = model_.Rows();
  // Surplus rows go together with their items. In the rows that stay, setItem deletes the old item
  // and the grid owns the new one.
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const MetadataRow& row = rows[static_cast<std::size_t>(r)];
    grid_->setItem(r, 0, new QTableWidgetItem(CellText(row.name)));
    grid_->setItem(r, 1, new QTableWidgetItem(CellText(row.value)));
  }
  grid_->clearSelection();
  grid_->verticalScrollBar()->setValue(model_.TopRow());
}

void TMetadataPanelWidget::ShowSlider() {
  const MetadataSliderRange range = model_.Slider(grid_->height());
  // setRange can clamp the old value and emit valueChanged before the right value is set; without
  // the flag that passing value would reach the model.
  showing_ = true;
  slider_->setRange(range.minimum, range.maximum);
  slider_->setValue(model_.SliderValue());
  showing_ = false;
  slider_->setVisible(range.visible);
}

void TMetadataPanelWidget::ShowStars(int hoveredStar) {
  const std::array<StarColour, kMaximumRating> colours = model_.Stars(hoveredStar);
  for (int k = 0; k < kMaximumRating; ++k) {
    const std::uint32_t rgb = StarColourRgb(colours[static_cast<std::size_t>(k)]);
    SetTextColour(stars_[static_cast<std::size_t>(k)], QColor::fromRgb(rgb));
  }
}

void TMetadataPanelWidget::ShowBoxes() {
  showing_ = true;
  keywords_->setText(model_.Keywords());
  comments_->setText(model_.UserComments());
  keywords_->setEnabled(model_.CanEdit());
  comments_->setEnabled(model_.CanEdit());
  showing_ = false;
}

void TMetadataPanelWidget::SetRating(int stars) {
  if (!model_.CanEdit()) {
    if (const QString why = model_.Unavailable(); !why.isEmpty() && hooks_.ShowInformation) hooks_.ShowInformation(why);
    return;
  }
  model_.SetRating(stars);
  ShowRows();
  ShowSlider();
  ShowStars();
  if (hooks_.TagsChanged) hooks_.TagsChanged();
}

void TMetadataPanelWidget::ScrollRows(int delta) {
  // isHidden tells whether ShowSlider hid the slider itself; isVisible would also be false while
  // the whole panel is not shown.
  if (slider_->isHidden()) return;
  slider_->setValue(std::clamp(slider_->value() + delta, slider_->minimum(), slider_->maximum()));
}

void TMetadataPanelWidget::EnterBox(QLineEdit* box) { box->setStyleSheet(kTypingBoxStyle); }

void TMetadataPanelWidget::LeaveBox(QLineEdit* box) {
  // The search box keeps its white background.
  if (box == search_) return;
  box->setStyleSheet(kIdleBoxStyle);
  if (model_.LeaveTextBox()) {
    ShowRows();
    ShowSlider();
    if (hooks_.TagsChanged) hooks_.TagsChanged();
  }
}

bool TMetadataPanelWidget::StarEvent(int star, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter: ShowStars(star); break;
    case QEvent::Leave: ShowStars(); break;
    // Returning true ends the event here, so the label does not handle the release as well.
    case QEvent::MouseButtonRelease: SetRating(star); return true;
    default: break;
  }
  return false;
}

bool TMetadataPanelWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this) {
    if (event->type() == QEvent::Leave) ShowStars();
    return false;
  }
  // Stars are stored from index 0 but counted from 1, since 0 means no hovered star in ShowStars.
  for (int k = 0; k < kMaximumRating; ++k)
    if (watched == stars_[static_cast<std::size_t>(k)]) return StarEvent(k + 1, event);
  for (QLineEdit* box : {comments_, keywords_, search_}) {
    if (watched != box) continue;
    if (event->type() == QEvent::FocusIn) EnterBox(box);
    // The box's own context menu leaves the typing unfinished.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
      LeaveBox(box);
  }
  // The boxes still need their focus events for the caret and selection, so the filter only
  // observes them.
  return false;
}

}  // namespace quintaro
