/*
 * Shows a TCurvesModel as Qt widgets and forwards the mouse to it. The views keep no curve points:
 * an event goes to the model, and ShowModel copies the resulting channel, picture and nodes back
 * into the widgets. Node view k stands for model node k throughout. The picture and node views
 * share the model's move and release handlers, so a drag works the same whichever of them took the
 * press.
 */
#include "editor/curves/curves_editor_widget.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/bitmap_qimage.h"

namespace quintaro {

namespace {

TCurveButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return TCurveButton::Right;
    case Qt::MiddleButton: return TCurveButton::Middle;
    // Buttons other than right and middle count as left.
    default: return TCurveButton::Left;
  }
}

TPoint Cursor(const QMouseEvent* event) {
  // Screen coordinates, because a node view moves along with the drag and positions relative to it
  // would shift under the cursor.
  const QPoint at = event->globalPosition().toPoint();
  return TPoint{at.x(), at.y()};
}

// A node picture: a small square, orange under the mouse.
QPixmap NodePicture(const QColor& fill) {
  QPixmap picture(kCurveNodeSize, kCurveNodeSize);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  painter.setBrush(fill);
  // A one-pixel pen draws the outline one pixel beyond the given width and height, hence the size
  // less 1.
  painter.drawRect(0, 0, kCurveNodeSize - 1, kCurveNodeSize - 1);
  return picture;
}

}  // namespace

// The curve picture (imgCurves): it keeps the mouse while a button is held, so a drag
// begun on a new point goes on over it.
class TCurvePictureView : public QWidget {
 public:
  TCurvePictureView(TCurvesModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("imgCurves"));
    // Without tracking, Qt sends moves just while a button is held.
    setMouseTracking(false);
  }
  void SetPicture(const Bitmap& picture) {
    ToQImage(picture, image_);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    // The model turns these coordinates straight into a curve point, so a press off the picture is
    // dropped.
    if (at.x() < 0 || at.y() < 0 || at.x() >= kCurvePictureSize || at.y() >= kCurvePictureSize) return;
    model_.CurvesMouseDown(ButtonOf(event->button()), at.x(), at.y(), Cursor(event));
  }
  // Qt keeps sending moves to the widget that took the press, even with a node view now under the
  // cursor. The model ignores them while no node is held.
  void mouseMoveEvent(QMouseEvent* event) override { model_.CurveNodeMouseMove(Cursor(event)); }
  void mouseReleaseEvent(QMouseEvent*) override { model_.CurveNodeMouseUp(); }
  void enterEvent(QEnterEvent*) override { model_.PanelMouseEnter(); }
  void leaveEvent(QEvent*) override { model_.PanelMouseLeave(); }

 private:
  TCurvesModel& model_;
  QImage image_;
};

// A node picture (imgCurvePoint1 .. imgCurvepoint8); its tag is the point's index.
class TCurveNodeView : public QWidget {
 public:
  TCurveNodeView(TCurvesModel& model, int tag, QWidget* parent) : QWidget(parent), model_(model), tag_(tag) {
    // Tags 0 to 6 give imgCurvePoint1 to imgCurvePoint7; the last name has a small p, which a
    // lookup by object name has to match.
    setObjectName(tag == kCurveNodeCount - 1 ? QStringLiteral("imgCurvepoint8")
                                             : QStringLiteral("imgCurvePoint%1").arg(tag + 1));
    resize(kCurveNodeSize, kCurveNodeSize);
    setCursor(Qt::SizeAllCursor);
  }
  void SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
  }
  void mousePressEvent(QMouseEvent* event) override { model_.CurveNodeMouseDown(tag_, ButtonOf(event->button()), Cursor(event)); }
  void mouseMoveEvent(QMouseEvent* event) override { model_.CurveNodeMouseMove(Cursor(event)); }
  void mouseReleaseEvent(QMouseEvent*) override { model_.CurveNodeMouseUp(); }
  // Qt sends the picture's leave before this enter, so crossing from the picture onto a node ends
  // with the mouse counted as over the curves.
  void enterEvent(QEnterEvent*) override { model_.NodeMouseEnter(tag_); }
  void leaveEvent(QEvent*) override { model_.NodeMouseLeave(tag_); }

 private:
  TCurvesModel& model_;
  const int tag_;
  QPixmap picture_;
};

TCurvesEditorWidget::TCurvesEditorWidget(TCurvesModel& model, std::function<void()> pickTone, QWidget* parent)
    : QWidget(parent),
      model_(model),
      node_picture_(NodePicture(QColor(63, 63, 63))),
      hover_picture_(NodePicture(QColor(255, 128, 0))) {
  setObjectName(QStringLiteral("pnlCurvesEditor"));
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);

  auto* group = new QButtonGroup(this);
  const std::array<std::pair<const char*, const char*>, 4> rows{
      {{"rbRGB", "RGB"}, {"rbR", "R"}, {"rbG", "G"}, {"rbB", "B"}}};
  int x = kCurvePictureLeft;
  for (int c = 0; c < 4; ++c) {
    auto* button = new QRadioButton(QString::fromLatin1(rows[static_cast<std::size_t>(c)].second), this);
    button->setObjectName(QString::fromLatin1(rows[static_cast<std::size_t>(c)].first));
    button->setFocusPolicy(Qt::NoFocus);
    button->setPalette(colours);
    const int width = c == 0 ? 50 : 34;
    button->setGeometry(x, 8, width, 20);
    x += width + 2;
    // The button's id in the group is its channel number, which the handler below casts back to
    // TCurveChannel.
    group->addButton(button, c);
    channels_[static_cast<std::size_t>(c)] = button;
  }
  channels_[ccRGB]->setChecked(true);
  // idClicked comes from clicks and not from setChecked, so ShowModel can set the radio without
  // switching the channel again.
  QObject::connect(group, &QButtonGroup::idClicked, this,
                   [this](int id) { model_.SetActiveChannel(static_cast<TCurveChannel>(id)); });

  tone_picker_ = new QPushButton(QStringLiteral("Pick"), this);
  tone_picker_->setObjectName(QStringLiteral("btnTonePicker"));
  tone_picker_->setFocusPolicy(Qt::NoFocus);
  tone_picker_->setToolTip(QStringLiteral("Pick tone"));
  tone_picker_->setGeometry(kCurvePictureLeft + kCurvePictureSize - 40, 7, 40, 22);
  QObject::connect(tone_picker_, &QAbstractButton::clicked, this, [pickTone = std::move(pickTone)] {
    // pickTone may be empty; the button then does nothing.
    if (pickTone) pickTone();
  });

  picture_ = new TCurvePictureView(model_, this);
  picture_->setGeometry(kCurvePictureLeft, kCurvePictureTop, kCurvePictureSize, kCurvePictureSize);
  for (int k = 0; k < kCurveNodeCount; ++k) {
    // Children of this widget and not of the picture, made after it so that they lie on top.
    nodes_[static_cast<std::size_t>(k)] = new TCurveNodeView(model_, k, this);
    nodes_[static_cast<std::size_t>(k)]->hide();
  }
  resize(kCurvePictureLeft * 2 + kCurvePictureSize, kCurvesEditorHeight);
  // Comes last because it uses the radios, the picture and the node views made above, and it
  // already reads the model.
  ShowModel();
}

QWidget* TCurvesEditorWidget::imgCurves() const { return picture_; }
// No bounds check: tag has to be from 0 to kCurveNodeCount - 1.
QWidget* TCurvesEditorWidget::Node(int tag) const { return nodes_[static_cast<std::size_t>(tag)]; }

void TCurvesEditorWidget::ShowModel() {
  channels_[static_cast<std::size_t>(model_.ActiveChannel())]->setChecked(true);
  picture_->SetPicture(model_.Picture());
  for (int k = 0; k < kCurveNodeCount; ++k) {
    const TCurveNode& node = model_.Nodes()[static_cast<std::size_t>(k)];
    TCurveNodeView* view = nodes_[static_cast<std::size_t>(k)];
    view->SetPicture(node.Hover ? hover_picture_ : node_picture_);
    // Left and Top are positions in this widget, so they already include the offset of the
    // picture.
    view->move(node.Left, node.Top);
    view->setVisible(node.Visible);
    // Raised in index order, so where nodes overlap the one with the higher index is on top and
    // takes the mouse.
    if (node.Visible) view->raise();
  }
}

void TCurvesEditorWidget::enterEvent(QEnterEvent*) { model_.PanelMouseEnter(); }
void TCurvesEditorWidget::leaveEvent(QEvent*) { model_.PanelMouseLeave(); }

}  // namespace quintaro
