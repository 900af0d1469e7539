/*
 * Builds the settings column, a stack of foldable panels whose headers and contents all sit on one
 * tall helper widget that slides behind a viewport to scroll. Tables of panels, sliders and checks
 * decide which widgets exist and in what order, and a table index ties each widget to its entry in
 * the state. User input goes into panels_ or out through the optional hooks; the way back is the
 * observer, which calls ShowControl to copy one piece of state into its widget. Construction has a
 * fixed order: headers, contents, menu, observer, first display, then layout, because each step
 * uses pointers or heights left by the ones before.
 */
#include "editor/controls/parameter_panels_widget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QWheelEvent>

#include <algorithm>

#include "editor/controls/effect_pickers.h"
#include "editor/controls/layer_blend_modes.h"
#include "editor/controls/mouse_wheel.h"
#include "editor/controls/parameter_edit_widget.h"
#include "editor/controls/skin_check_box_widget.h"
#include "editor/controls/skin_reset_button_widget.h"
#include "editor/controls/skin_slider_widget.h"

namespace quintaro {

namespace {

// Indices travel as int here while the arrays take std::size_t. There is no range check, so a
// negative index would turn into a huge one.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

QString Text(std::string_view text) {
  // The length is passed explicitly because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where the widgets of a row sit.
constexpr int kHeaderHeight = 22;
constexpr int kRowHeight = 22;
constexpr int kCaptionHeight = 18;
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 88;
// Must stay equal to kLabelLeft + kLabelWidth + 2 (8 + 88 + 2 = 98). SliderRow computes that sum
// itself, so changing one alone would put sliders out of line with the buttons and boxes placed
// from this constant.
constexpr int kSliderLeft = 98;
constexpr int kSliderWidth = 116;
constexpr int kSliderHeight = 17;
// The edit boxes share one column whatever the slider's width. A default slider ends at 98 + 116 =
// 214, which leaves a gap of 6, and the boxes end at 254.
constexpr int kEditLeft = 220;
constexpr int kEditWidth = 34;
constexpr int kEditHeight = 18;
constexpr int kPanelPadding = 6;
// The room the curves editor takes (its picture 36 pixels down, 200 high).
constexpr int kCurvesHeight = 244;

const QColor kColumnBackground(0, 0, 0);
const QColor kHeaderBackground(46, 46, 46);
const QColor kContentBackground(24, 24, 24);
const QColor kText(200, 200, 200);
const QColor kCaptionText(150, 150, 150);
const QColor kHeaderText(255, 255, 255);
const QColor kHeaderHoverText(255, 255, 185);
const QColor kShapeGrey(63, 63, 63);
// The fold button of a hidden and of a shown panel.
const QString kFoldedGlyph = QStringLiteral("\u25B8");
const QString kUnfoldedGlyph = QStringLiteral("\u25BE");

void Paint(QWidget* widget, const QColor& background, const QColor& text) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Window, background);
  colours.setColor(QPalette::WindowText, text);
  colours.setColor(QPalette::Text, text);
  widget->setPalette(colours);
  // A child widget does not paint its palette's Window colour by itself; without this flag the
  // background set above would not show.
  widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::WindowText, colour);
  widget->setPalette(colours);
}

// A panel or label that runs OnClick when the left button is let go over it. It takes the
// left button's events, so a label's click does not reach the panel under it as well.
template <typename Base>
class TClickable : public Base {
 public:
  using Base::Base;
  // While this is empty, both mouse handlers fall through to the base class, so the widget behaves
  // like a plain Base.
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press keeps it from the parent and makes this widget the one that receives the
    // matching release.
    if (event->button() == Qt::LeftButton && OnClick) return event->accept();
    Base::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !OnClick) return Base::mouseReleaseEvent(event);
    event->accept();
    // The release comes here even when the pointer has left the widget, so dragging off before
    // letting go cancels the click.
    if (this->rect().contains(event->position().toPoint())) OnClick();
  }
};

// A header's label: light yellow while the mouse is over it.
class THeaderLabel : public TClickable<QLabel> {
 public:
  using TClickable<QLabel>::TClickable;

 protected:
  void enterEvent(QEnterEvent* event) override {
    QLabel::enterEvent(event);
    SetTextColour(this, kHeaderHoverText);
  }
  void leaveEvent(QEvent* event) override {
    QLabel::leaveEvent(event);
    // The resting colour has to match the one BuildHeader gives the label, or the text would
    // change for good after the first hover.
    SetTextColour(this, kHeaderText);
  }
};

// A small flat button that draws its glyph ("<", ">", the menu's arrow) itself, so the
// window's translation passes it by.
class TGlyphButton : public QAbstractButton {
 public:
  TGlyphButton(QString glyph, QWidget* parent) : QAbstractButton(parent), glyph_(std::move(glyph)) {
    // Without focus of its own, a click on the button leaves the focus in an edit box where it
    // was, so it does not end a typing there.
    setFocusPolicy(Qt::NoFocus);
    // Asks Qt for a repaint when the mouse enters or leaves; paintEvent reads underMouse() and
    // would otherwise show a stale colour.
    setAttribute(Qt::WA_Hover);
  }
  void SetGlyph(const QString& glyph) {
    glyph_ = glyph;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(underMouse() ? QColor(Qt::white) : kText);
    painter.drawText(rect(), Qt::AlignCenter, glyph_);
  }

 private:
  QString glyph_;
};

// A popup-colour shape: white while its colour is chosen, grey otherwise, outlined in its colour.
class TPopupShape : public QWidget {
 public:
  TPopupShape(const TPopupShapeRow& row, QWidget* parent) : QWidget(parent), outline_(row.red, row.green, row.blue) {}
  std::function<void()> OnPress;
  // Only records and repaints. A press does not call this; the choice comes back from the state
  // through ShowControl.
  void SetSelected(bool selected) {
    selected_ = selected;
    update();
  }
  bool Selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(outline_, 2));
    painter.setBrush(selected_ ? QColor(Qt::white) : kShapeGrey);
    // The pen is 2 pixels wide and centred on the rectangle's edge, so the inset of 1 keeps the
    // whole outline inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Acts on the press, not on the release, unlike TClickable. The base handler is not called, so
    // presses of other buttons also stop here.
    if (event->button() == Qt::LeftButton && OnPress) OnPress();
  }

 private:
  QColor outline_;
  bool selected_ = false;
};

// The blend list takes no keys: the blend mode is chosen with the mouse only.
class TMouseOnlyComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  // Accepted, not ignored, so the key does not travel on to the parent widget either.
  void keyPressEvent(QKeyEvent* event) override { event->accept(); }
};

// The edit boxes: light digits on black.
void StyleEditBox(QLineEdit* edit) {
  edit->setStyleSheet(
      QStringLiteral("QLineEdit { background: rgb(12, 12, 12); color: rgb(225, 225, 225);"
                     " border: 1px solid rgb(62, 62, 62); padding-right: 2px; }"));
}

// Makes a button two pixels lower than a row, owned by its parent. It does not move a row builder
// on, so several can share one y.
TGlyphButton* GlyphButton(QWidget* parent, std::string_view name, const QString& glyph, int x, int y, int w) {
  auto* button = new TGlyphButton(glyph, parent);
  button->setObjectName(Text(name));
  button->setGeometry(x, y, w, kRowHeight - 2);
  return button;
}

}  // namespace

// Places the rows of one content panel from the top down.
class TParameterPanelsWidget::TRowBuilder {
 public:
  // y_ starts below the top padding and Finish adds the same padding at the bottom: two slider
  // rows give 6 + 2 * 22 + 6 = 56 pixels.
  TRowBuilder(TParameterPanelsWidget& owner, QWidget* panel) : owner_(owner), panel_(panel), y_(kPanelPadding) {}

  QWidget* Panel() const { return panel_; }
  int Y() const { return y_; }
  void Skip(int pixels) { y_ += pixels; }

  // Does not move y_. Label and CheckBox can therefore be called several times for one row, and
  // the caller ends the row with Skip.
  QLabel* Label(std::string_view text, int x, int y, int width, int height = kRowHeight) {
    auto* label = new QLabel(Text(text), panel_);
    label->setGeometry(x, y, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
  }

  // A grey caption over the rows that follow.
  void Caption(std::string_view text) {
    QLabel* caption = Label(text, kLabelLeft, y_, kSettingsColumnWidth - 2 * kLabelLeft, kCaptionHeight);
    SetTextColour(caption, kCaptionText);
    y_ += kCaptionHeight;
  }

  // A slider with its caption and edit box; `sliderWidth` leaves room for a picker. A caption
  // too long for its place takes room from the slider once translated (FitCaptions).
  void SliderRow(std::string_view name, int labelWidth = kLabelWidth, int sliderWidth = kSliderWidth) {
    // The name must be in the slider table, since the result is dereferenced without a check.
    const int slider = *SliderIndex(name);
    const TSliderRow& row = kSliders[At(slider)];
    // Follows the caption's width: 8 + 88 + 2 = 98 by default, and 8 + 50 + 2 = 60 for a flash
    // row.
    const int sliderLeft = kLabelLeft + labelWidth + 2;
    QLabel* caption = Label(row.caption, kLabelLeft, y_, labelWidth);
    QWidget* added = owner_.AddSlider(slider, panel_, sliderLeft, y_ + (kRowHeight - kSliderHeight) / 2, sliderWidth);
    // Remembers which slider stands beside which caption, so that FitCaptions can tell which one
    // has to give way.
    owner_.slider_captions_.push_back({caption, added});
    // Kept because y_ moves on below; FlashRow needs this top to put its picker on the same line
    // as the slider.
    row_y_ = y_;
    y_ += kRowHeight;
  }
  // The top of the last slider row.
  int RowY() const { return row_y_; }

  TSkinCheckBox* CheckBox(std::string_view name, int x, int y) {
    // As with sliders, the name must be in the table; the result is dereferenced unchecked.
    const int check = *CheckIndex(name);
    return owner_.AddCheckBox(check, panel_, x, y);
  }

  // The panel's height: what the rows took.
  int Finish() const { return y_ + kPanelPadding; }

 private:
  TParameterPanelsWidget& owner_;
  QWidget* panel_;
  // The top of the next free row.
  int y_;
  int row_y_ = 0;
};

// The helper's initialiser uses viewport_, and members are initialised in the order of their
// declaration, so viewport_ has to be declared before helper_ in the class.
TParameterPanelsWidget::TParameterPanelsWidget(TParameterPanels& panels, THooks hooks, QWidget* parent)
    : QWidget(parent), panels_(panels), hooks_(std::move(hooks)), viewport_(new QWidget(this)),
      helper_(new QWidget(viewport_)) {
  setObjectName(QStringLiteral("pnlSettings"));
  viewport_->setObjectName(QStringLiteral("pgscrlrSettingsPanels"));
  helper_->setObjectName(QStringLiteral("pnlPageScrollerHelper"));
  Paint(this, kColumnBackground, kText);
  Paint(helper_, kColumnBackground, kText);
  // BuildHeader also creates the empty content widgets that BuildContents fills, so it must run
  // first for all panels.
  for (int p = 0; p < kColumnPanelCount; ++p) BuildHeader(p);
  BuildContents();
  BuildScratchesMenu();
  // Set only after all the widgets are built: ShowControl follows several widget pointers without
  // testing them.
  panels_.SetObserver([this](TControlKind kind, int index) { ShowControl(kind, index); });
  ShowAll();
  LayoutSettingsPanels();
}

QString TParameterPanelsWidget::Tr(std::string_view text) const {
  // Without a translation hook the text is shown as it is in the table.
  return hooks_.Translate ? hooks_.Translate(Text(text)) : Text(text);
}

// --- building ---------------------------------------------------------------------------------

void TParameterPanelsWidget::BuildHeader(int panel) {
  const TColumnPanelRow& row = kColumnPanels[At(panel)];
  // Header and content are both children of helper_, so moving that one widget scrolls them
  // together.
  auto* header = new TClickable<QWidget>(helper_);
  header->setObjectName(Text(row.header));
  header->resize(kSettingsColumnWidth, kHeaderHeight);
  Paint(header, kHeaderBackground, kHeaderText);
  // One action serves the header, its label and the fold button. It goes out through the hook;
  // nothing here folds the panel directly, so the window decides when ToggleColumnPanel runs.
  const auto show = [this, action = row.showAction] {
    if (hooks_.RunAction) hooks_.RunAction(action);
  };
  header->OnClick = show;

  int labelLeft = 8;
  // The panels with a switch and a reset button must come first in the column's table and in the
  // order of TPanelGroup, because the panel's index is cast to a group below. The remaining
  // headers start their label at 8 instead of 38.
  if (panel < kPanelGroupCount) {
    auto* on = new TSkinSwitch(header);
    on->setObjectName(Text(row.switchName));
    on->setChecked(true);
    on->setGeometry(4, (kHeaderHeight - 15) / 2, 28, 15);
    // clicked comes from the user and not from setChecked, so ShowControl can set the switch
    // without the change coming back to panels_ as input.
    QObject::connect(on, &QAbstractButton::clicked, this,
                     [this, panel](bool checked) { panels_.SwitchClicked(static_cast<TPanelGroup>(panel), checked); });
    switches_[At(panel)] = on;
    labelLeft = 38;

    auto* reset = new TSkinResetButton(header);
    reset->setObjectName(Text(row.resetButton));
    reset->setToolTip(QStringLiteral("Reset"));
    reset->setGeometry(kSettingsColumnWidth - 44, (kHeaderHeight - 18) / 2, 18, 18);
    QObject::connect(reset, &QAbstractButton::clicked, this, [this, action = row.resetAction] {
      if (hooks_.RunAction) hooks_.RunAction(action);
    });
  }

  auto* label = new THeaderLabel(Text(row.caption), header);
  label->setObjectName(Text(row.header).replace(QStringLiteral("pnl"), QStringLiteral("lbl")));
  // The 50 pixels kept free on the right hold the reset button, which starts 44 from the edge, and
  // the fold button, which starts 22 from it.
  label->setGeometry(labelLeft, 0, kSettingsColumnWidth - labelLeft - 50, kHeaderHeight);
  SetTextColour(label, kHeaderText);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->OnClick = show;
  header_labels_[At(panel)] = label;

  auto* fold = new TGlyphButton(kFoldedGlyph, header);
  fold->setObjectName(Text(row.header).replace(QStringLiteral("Header"), QStringLiteral("Fold")));
  fold->setGeometry(kSettingsColumnWidth - 22, 0, 20, kHeaderHeight);
  QObject::connect(fold, &QAbstractButton::clicked, this, show);
  folds_[At(panel)] = fold;
  headers_[At(panel)] = header;

  auto* content = new QWidget(helper_);
  content->setObjectName(Text(row.content));
  // Only a placeholder size: BuildContents works out the real height, and LayoutSettingsPanels
  // places the widget and shows or hides it.
  content->resize(kSettingsColumnWidth, 0);
  Paint(content, kContentBackground, kText);
  content->hide();
  contents_[At(panel)] = content;
}

void TParameterPanelsWidget::FitCaptions() {
  // The qualified name is needed because this method hides the free function of the same name.
  // Headers hold no sliders, so their list is empty; contents pass the pairs gathered by
  // SliderRow.
  for (QWidget* header : headers_)
    if (header) quintaro::FitCaptions(header, {});
  for (QWidget* content : contents_)
    if (content) quintaro::FitCaptions(content, slider_captions_);
}

// Makes a slider and its edit box as a pair under one table index. The handlers capture that index
// by value, and it is how panels_ knows which parameter they mean. Returns the slider so that the
// caller can pair it with a caption.
TSkinSlider* TParameterPanelsWidget::AddSlider(int slider, QWidget* panel, int x, int y, int width) {
  const TSliderRow& row = kSliders[At(slider)];
  auto* widget = new TSkinSlider(panel);
  widget->setObjectName(Text(row.name));
  widget->SetRange(row.min, row.max);
  widget->SetIncrement(row.increment);
  widget->setGeometry(x, y, width, kSliderHeight);
  // A click takes the focus, so it ends a typing in an edit box; keys still go on to the window.
  widget->setFocusPolicy(Qt::ClickFocus);
  if (!row.hint.empty()) widget->setToolTip(Text(row.hint));
  // The handler gets each new value during a drag, while the end of the drag is reported apart, by
  // TrackingStopped.
  QObject::connect(widget, &TSkinSlider::Changed, this, [this, slider](int value) { panels_.SliderMoved(slider, value); });
  QObject::connect(widget, &TSkinSlider::TrackingStopped, this, [this, slider] { panels_.SliderReleased(slider); });
  QObject::connect(widget, &TSkinSlider::DoubleClicked, this, [this, slider] { panels_.SliderDoubleClicked(slider); });
  sliders_[At(slider)] = widget;

  auto* edit = new TParameterEdit(panel);
  edit->setObjectName(QString::fromStdString(EditBoxName(slider)));
  StyleEditBox(edit);
  // (17 - 18) / 2 is 0 in integer division, so the box starts at the same height as the slider.
  edit->setGeometry(kEditLeft, y + (kSliderHeight - kEditHeight) / 2, kEditWidth, kEditHeight);
  // textEdited reports typing only. The setText in ShowControl does not raise it, so showing a
  // value is not taken for input.
  QObject::connect(edit, &QLineEdit::textEdited, this,
                   [this, slider](const QString& text) { panels_.EditTextChanged(slider, text.toStdString()); });
  edit->OnFocusIn = [this] { panels_.EditBoxEntered(); };
  // Leaving needs the index, so that panels_ knows which box the typing belonged to; entering is
  // reported without one.
  edit->OnFocusOut = [this, slider] { panels_.EditBoxLeft(slider); };
  edit->OnEnter = [this] {
    if (hooks_.FinishEditing) hooks_.FinishEditing();
  };
  edits_[At(slider)] = edit;
  return widget;
}

TSkinCheckBox* TParameterPanelsWidget::AddCheckBox(int check, QWidget* panel, int x, int y) {
  const TCheckRow& row = kChecks[At(check)];
  auto* box = new TSkinCheckBox(Text(row.caption), panel);
  box->setObjectName(Text(row.name));
  // Centres the 15-pixel box in its row: (22 - 15) / 2 puts it 3 pixels down.
  box->move(x, y + (kRowHeight - 15) / 2);
  box->resize(box->sizeHint().width() + 4, 15);
  // The button has already toggled when clicked arrives, so `on` is the new value.
  QObject::connect(box, &QAbstractButton::clicked, this, [this, check](bool on) { panels_.CheckClicked(check, on); });
  checks_[At(check)] = box;
  if (!row.label.empty()) {
    auto* label = new TClickable<QLabel>(Text(row.label), panel);
    label->setObjectName(Text(row.name).replace(QStringLiteral("chk"), QStringLiteral("lbl")));
    label->setGeometry(x + 20, y, 120, kRowHeight);
    // A click on the label does not toggle the box and carries no new value, so it goes to a
    // separate method from the box's own click.
    label->OnClick = [this, check] { panels_.CheckLabelClicked(check); };
  }
  return box;
}

void TParameterPanelsWidget::BuildContents() {
  // Runs one panel's row code on a fresh builder and records the height it used. The builder lives
  // only for this call, so row code must not keep a reference to it in a signal handler.
  const auto build = [this](int panel, const std::function<void(TRowBuilder&)>& rows) {
    TRowBuilder builder(*this, contents_[At(panel)]);
    rows(builder);
    content_heights_[At(panel)] = builder.Finish();
  };
  build(pgBasics, [this](TRowBuilder& rows) { BuildBasics(rows); });
  build(pgColors, [this](TRowBuilder& rows) { SliderRows(rows, pgColors); });
  // Only reserves space: the panel comes to 6 + 244 + 6 = 256 pixels, with no widgets added here.
  build(pgCurves, [](TRowBuilder& rows) { rows.Skip(kCurvesHeight); });
  build(pgLomoEffects, [this](TRowBuilder& rows) { BuildEffects(rows); });
  build(pgNoise, [this](TRowBuilder& rows) { SliderRows(rows, pgNoise); });
  build(pgMasks, [this](TRowBuilder& rows) {
    SliderRows(rows, pgMasks);
    rows.CheckBox("chkSoftenBrushNoise", kSliderLeft, rows.Y());
    // CheckBox leaves the builder where it was, so the row has to be closed by hand or the panel
    // would end too early.
    rows.Skip(kRowHeight);
  });
  build(pgLayer, [this](TRowBuilder& rows) { BuildLayer(rows); });
  build(pgLensAndFrame, [this](TRowBuilder& rows) { BuildLensAndFrame(rows); });
  // Metadata and Templates follow the window; their contents arrive with their features.
  content_heights_[At(kMetadataPanel)] = 0;
  // Set directly, without a builder, which would give even an empty panel 12 pixels of padding.
  content_heights_[At(kTemplatesPanel)] = 0;
  for (int p = 0; p < kColumnPanelCount; ++p) contents_[At(p)]->resize(kSettingsColumnWidth, content_heights_[At(p)]);
}

// The group's sliders in table order: the section captions, the popup shapes and the flash
// pickers come with their rows.
void TParameterPanelsWidget::SliderRows(TRowBuilder& rows, TPanelGroup group) {
  // The table's order is the order on screen. A section's caption is carried by the row it stands
  // above, so moving that row moves the caption too.
  for (const TSliderRow& row : kSliders) {
    if (row.group != group) continue;
    if (!row.section.empty()) rows.Caption(row.section);
    if (row.withPopupColors) PopupShapesRow(rows);
    // A flash slider is added by FlashRow, which calls SliderRow itself; the two branches must
    // stay exclusive or the slider would be built twice.
    if (const std::optional<int> flash = FlashOfSlider(row.name))
      FlashRow(rows, *flash);
    else
      rows.SliderRow(row.name);
  }
}

void TParameterPanelsWidget::BuildBasics(TRowBuilder& rows) {
  // The sliders go first, as this moves the builder on; the y read below is then the row under
  // them.
  SliderRows(rows, pgBasics);
  // The desaturation style: "<", its name, ">", reset.
  QWidget* panel = rows.Panel();
  const int y = rows.Y();
  rows.Label("Black and white", kLabelLeft, y, kLabelWidth);
  auto* prior = GlyphButton(panel, "btnPriorDesaturationMethod", QStringLiteral("<"), kSliderLeft, y, 16);
  // Left empty until ShowControl fills it in. Button, name and button take 16 + 84 + 16 = 116
  // pixels, the width of a default slider.
  desaturation_label_ = rows.Label("", kSliderLeft + 16, y, 84);
  desaturation_label_->setObjectName(QStringLiteral("lblDesaturationType"));
  desaturation_label_->setAlignment(Qt::AlignCenter);
  auto* next = GlyphButton(panel, "btnNextDesaturationMethod", QStringLiteral(">"), kSliderLeft + 100, y, 16);
  // Kept in a member because ShareResetGlyph changes its picture later.
  desaturation_reset_ = new TSkinResetButton(panel);
  desaturation_reset_->setObjectName(QStringLiteral("btnDesaturationReset"));
  desaturation_reset_->setToolTip(QStringLiteral("Reset"));
  desaturation_reset_->setGeometry(kEditLeft + 8, y + 2, 18, 18);
  QObject::connect(prior, &QAbstractButton::clicked, this, [this] { panels_.PriorDesaturationType(); });
  QObject::connect(next, &QAbstractButton::clicked, this, [this] { panels_.NextDesaturationType(); });
  QObject::connect(desaturation_reset_, &QAbstractButton::clicked, this, [this] { panels_.ResetDesaturationType(); });
  rows.Skip(kRowHeight);
}

// The popup colours' shapes, one row.
void TParameterPanelsWidget::PopupShapesRow(TRowBuilder& rows) {
  QWidget* panel = rows.Panel();
  const int y = rows.Y();
  for (int s = 0; s < kPopupShapeCount; ++s) {
    auto* shape = new TPopupShape(kPopupShapes[At(s)], panel);
    shape->setObjectName(Text(kPopupShapes[At(s)].name));
    // A step of 20 leaves 4 pixels between shapes: they start at 98, 118, 138 and so on.
    shape->setGeometry(kSliderLeft + 20 * s, y + 3, 16, 16);
    shape->OnPress = [this, s] { panels_.PopupShapePressed(s); };
    shapes_[At(s)] = shape;
  }
  rows.Skip(kRowHeight);
}

// A flash's slider, narrower, with its position picker: "<", the position, ">".
void TParameterPanelsWidget::FlashRow(TRowBuilder& rows, int f) {
  QWidget* panel = rows.Panel();
  constexpr int kFlashLabelWidth = 50;
  constexpr int kFlashSliderWidth = 98;
  // Comes to 8 + 50 + 2 + 98 + 2 = 160. The picker's three parts of 14 end at 202, clear of the
  // edit box at 220.
  constexpr int kPickerLeft = kLabelLeft + kFlashLabelWidth + 2 + kFlashSliderWidth + 2;
  const TFlashRow& flash = kFlashes[At(f)];
  rows.SliderRow(flash.slider, kFlashLabelWidth, kFlashSliderWidth);
  // SliderRow has already moved on to the next row, so Y() would put the picker one line too low.
  const int y = rows.RowY();
  auto* prior = GlyphButton(panel, flash.prior, QStringLiteral("<"), kPickerLeft, y, 14);
  QLabel* position = rows.Label("", kPickerLeft + 14, y, 14);
  position->setObjectName(Text(flash.label));
  position->setAlignment(Qt::AlignCenter);
  auto* next = GlyphButton(panel, flash.next, QStringLiteral(">"), kPickerLeft + 28, y, 14);
  QObject::connect(prior, &QAbstractButton::clicked, this, [this, f] { panels_.PriorFlashPosition(f); });
  QObject::connect(next, &QAbstractButton::clicked, this, [this, f] { panels_.NextFlashPosition(f); });
  flash_labels_[At(f)] = position;
}

void TParameterPanelsWidget::BuildEffects(TRowBuilder& rows) {
  QWidget* panel = rows.Panel();
  SliderRows(rows, pgLomoEffects);

  // The dirt, scratch or light-leak picture: "<", its number, ">", reset, the menu.
  int y = rows.Y() + 4;
  rows.Label("Scratches, dirt", kLabelLeft, y, kLabelWidth);
  auto* prior = GlyphButton(panel, "btnPriorScratchesType", QStringLiteral("<"), kSliderLeft, y, 16);
  scratch_label_ = new TClickable<QLabel>(panel);
  scratch_label_->setObjectName(QStringLiteral("lblScratchType"));
  scratch_label_->setGeometry(kSliderLeft + 16, y, 40, kRowHeight);
  scratch_label_->setAlignment(Qt::AlignCenter);
  scratch_label_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu does not exist yet at this point. The handler reads menu_ when it runs, by which time
  // BuildScratchesMenu has set it.
  QObject::connect(scratch_label_, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& at) { menu_->popup(scratch_label_->mapToGlobal(at)); });
  auto* next = GlyphButton(panel, "btnNextScratchesType", QStringLiteral(">"), kSliderLeft + 56, y, 16);
  auto* reset = new TSkinResetButton(panel);
  reset->setObjectName(QStringLiteral("btnResetScratchesType"));
  reset->setToolTip(QStringLiteral("Reset"));
  reset->setGeometry(kSliderLeft + 76, y + 2, 18, 18);
  auto* popup = GlyphButton(panel, "btnScratchesPopMenu", QStringLiteral("\u25BC"), kSliderLeft + 98, y, 18);
  popup->setToolTip(QStringLiteral("Popup menu"));
  QObject::connect(prior, &QAbstractButton::clicked, this, [this] { panels_.PriorScratchType(); });
  QObject::connect(next, &QAbstractButton::clicked, this, [this] { panels_.NextScratchType(); });
  QObject::connect(reset, &QAbstractButton::clicked, this, [this] { panels_.ResetScratchType(); });
  QObject::connect(popup, &QAbstractButton::clicked, this,
                   [this, popup] { menu_->popup(popup->mapToGlobal(QPoint(0, popup->height()))); });
  // The row began 4 pixels down, so the extra 8 leaves 4 above it and 4 below.
  rows.Skip(kRowHeight + 8);

  // The film effects' switches, two to a row in table order, then the channel row.
  int inRow = 0;
  // inRow is the column of the next box, 0 for the left and 1 for the right, and a row is closed
  // when it returns to 0. Three boxes, for instance, close one row in the loop and leave inRow at
  // 1.
  for (const TCheckRow& check : kChecks) {
    if (check.place != cpTwoToARow) continue;
    rows.CheckBox(check.name, inRow == 0 ? kLabelLeft : kSliderLeft + 30, rows.Y());
    inRow = 1 - inRow;
    if (inRow == 0) rows.Skip(kRowHeight);
  }
  // Closes a half-filled last row, which the channel row would otherwise overlap.
  if (inRow == 1) rows.Skip(kRowHeight);
  y = rows.Y();
  rows.Label("Remove chanel", kLabelLeft, y, kLabelWidth);
  int x = kSliderLeft;
  // A second pass over the same table picks the channel boxes and sets them side by side at 98,
  // 138, 178 and so on.
  for (const TCheckRow& check : kChecks) {
    if (check.place != cpChannelRow) continue;
    rows.CheckBox(check.name, x, y);
    x += 40;
  }
  rows.Skip(kRowHeight);
}

void TParameterPanelsWidget::BuildLayer(TRowBuilder& rows) {
  QWidget* panel = rows.Panel();
  int y = rows.Y();
  rows.Label("Blend", kLabelLeft, y, kLabelWidth);
  blend_list_ = new TMouseOnlyComboBox(panel);
  blend_list_->setObjectName(QStringLiteral("cbbLayerBlendType"));
  blend_list_->setFocusPolicy(Qt::NoFocus);
  blend_list_->setStyleSheet(
      QStringLiteral("QComboBox { background: rgb(12, 12, 12); color: rgb(225, 225, 225);"
                     " border: 1px solid rgb(62, 62, 62); padding-left: 4px; }"
                     "QComboBox QAbstractItemView { background: rgb(24, 24, 24); color: rgb(225, 225, 225);"
                     " selection-background-color: rgb(70, 70, 70); }"));
  // An item's position in the list is its index in the table. The chosen item and
  // state.LayerBlendItem both rely on that, so the list must not be sorted or filtered.
  for (const TLayerBlendItem& item : kLayerBlendItems) blend_list_->addItem(Text(item.caption));
  // The width is 220 + 34 - 98 = 156, so the list ends at 254 like the edit boxes below it.
  blend_list_->setGeometry(kSliderLeft, y + 1, kEditLeft + kEditWidth - kSliderLeft, kRowHeight - 2);
  // activated is raised by the user's choice and not by setCurrentIndex, so ShowControl causes no
  // feedback.
  QObject::connect(blend_list_, &QComboBox::activated, this, [this](int item) { panels_.LayerBlendItemChosen(item); });
  rows.Skip(kRowHeight + 2);

  y = rows.Y();
  rows.Label("Base image", kLabelLeft, y, kLabelWidth);
  // Takes the member pointer by reference in order to set it. The outer captures are references to
  // locals and hold only during this method, so the click handlers capture `source` by value
  // instead.
  const auto radio = [&](QRadioButton*& button, const char* name, const char* labelName, std::string_view caption,
                         int x, TLayerBaseImageSource source) {
    // Radio buttons with the same parent exclude one another, which is why ShowControl needs to
    // check only the chosen one.
    button = new QRadioButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(x, y + 3, 16, 16);
    QObject::connect(button, &QAbstractButton::clicked, this, [this, source] { panels_.LayerBaseImageChosen(source); });
    auto* label = new TClickable<QLabel>(Text(caption), panel);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setGeometry(x + 18, y, 44, kRowHeight);
    // The label does not touch the button; the mark follows the state through ShowControl.
    label->OnClick = [this, source] { panels_.LayerBaseImageChosen(source); };
  };
  radio(start_image_, "rbStartImage", "lblStart", "Start", kSliderLeft, lisStart);
  radio(final_image_, "rbFinalImage", "lblFinal", "Final", kSliderLeft + 78, lisFinal);
  rows.Skip(kRowHeight + 2);

  SliderRows(rows, pgLayer);
  rows.CheckBox("chkLayerNegative", kSliderLeft, rows.Y());
  rows.Skip(kRowHeight);
}

void TParameterPanelsWidget::BuildLensAndFrame(TRowBuilder& rows) {
  SliderRows(rows, pgLensAndFrame);
  QWidget* panel = rows.Panel();
  // The crop panel's boxes: the crop in pixels, and its rotation, lens and perspective.
  const auto box = [panel](const char* name, const char* text, int x, int y, int width) {
    auto* edit = new TParameterEdit(panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    StyleEditBox(edit);
    edit->setText(QString::fromLatin1(text));
    edit->setGeometry(x, y + (kRowHeight - kEditHeight) / 2, width, kEditHeight);
    return edit;
  };
  rows.Skip(4);
  int y = rows.Y();
  rows.Label("Crop", kLabelLeft, y, kLabelWidth);
  // The four boxes start 40 pixels apart, and the last ends at 98 + 120 + 36 = 254, in line with
  // the edit boxes above.
  box("edtCropLeft", "0", kSliderLeft, y, 36);
  box("edtCropTop", "0", kSliderLeft + 40, y, 36);
  box("edtCropRight", "100", kSliderLeft + 80, y, 36);
  box("edtCropBottom", "100", kSliderLeft + 120, y, 36);
  rows.Skip(kRowHeight);
  const struct {
    const char* name;
    std::string_view caption;
    const char* text;
  } geometry[] = {{"edtRotationAngle", "Rotation angle", "0.00"},
                  {"edtLensDistortion", "Lens distortion", "0.00"},
                  {"edtPerspectiveCorrection", "Perspective correction", "0"}};
  for (const auto& g : geometry) {
    y = rows.Y();
    rows.Label(g.caption, kLabelLeft, y, kEditLeft - kLabelLeft);
    // Wider than a slider's box by 12 and moved left by the same amount, so the right edge stays
    // at 254.
    TParameterEdit* edit = box(g.name, g.text, kEditLeft - 12, y, kEditWidth + 12);
    edit->OnFocusIn = [this] { panels_.EditBoxEntered(); };
    // These boxes belong to no slider, so panels_ is told of the leaving without an index.
    edit->OnFocusOut = [this] { panels_.EditBoxLeft(std::nullopt); };
    edit->OnEnter = [this] {
      if (hooks_.FinishEditing) hooks_.FinishEditing();
    };
    rows.Skip(kRowHeight);
  }
}

void TParameterPanelsWidget::BuildScratchesMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("pmScratchesLeaksDirt"));
  QAction* random = menu_->addAction(Text(kAllScratchTypes.caption));
  QObject::connect(random, &QAction::triggered, this, [this] {
    if (hooks_.RunAction) hooks_.RunAction("actRandomLightsDirtAndScratches");
  });
  for (const TScratchRange& range : kScratchMenuRanges) {
    QMenu* sub = menu_->addMenu(Text(range.caption));
    QAction* randomInRange = sub->addAction(QStringLiteral("Random"));
    // The handler keeps a reference to the table's own element, so kScratchMenuRanges has to
    // outlive the menu.
    QObject::connect(randomInRange, &QAction::triggered, this, [this, &range] {
      if (hooks_.RandomScratchType) hooks_.RandomScratchType(range);
    });
    // Both ends are included: a range from 5 to 7 would list 5, 6 and 7. The number is captured by
    // value, so each entry keeps its own.
    for (int n = range.first; n <= range.last; ++n) {
      QAction* numbered = sub->addAction(QString::number(n));
      numbered->setData(n);  // its Tag
      QObject::connect(numbered, &QAction::triggered, this, [this, n] { panels_.ChooseScratchType(n); });
    }
  }
}

// --- showing the state --------------------------------------------------------------------------

void TParameterPanelsWidget::ShowAll() {
  for (int g = 0; g < kPanelGroupCount; ++g) ShowControl(ckSwitch, g);
  for (int i = 0; i < kSliderCount; ++i) {
    ShowControl(ckSlider, i);
    // Edit text is asked for only where the slider stands for a parameter; the other sliders'
    // boxes are not filled here.
    if (IsParameterSlider(i)) ShowControl(ckEditBox, i);
  }
  for (int c = 0; c < kCheckCount; ++c) ShowControl(ckCheck, c);
  for (int s = 0; s < kPopupShapeCount; ++s) ShowControl(ckPopupShape, s);
  for (int f = 0; f < kFlashCount; ++f) ShowControl(ckFlashPosition, f);
  // There is one control of each of these kinds, so ShowControl does not use the index and 0 is
  // just a filler.
  for (TControlKind kind : {ckScratchType, ckDesaturationType, ckLayerBlend, ckLayerBaseImage})
    ShowControl(kind, 0);
}

// The one way from state to widgets, for a single control. What `index` counts depends on the
// kind: groups, sliders, checks, shapes or flashes. It only reads the state, so it can be called
// again at any time once the widgets are built.
void TParameterPanelsWidget::ShowControl(TControlKind kind, int index) {
  const TPanelState& state = panels_.State();
  switch (kind) {
    case ckSwitch:
      if (switches_[At(index)]) switches_[At(index)]->setChecked(state.Switches[At(index)]);
      break;
    case ckSlider:
      // The test matters because sliders are built only for the groups that BuildContents hands to
      // SliderRows.
      if (sliders_[At(index)]) sliders_[At(index)]->SetValue(state.Sliders[At(index)]);
      break;
    case ckEditBox: {
      const QString text = QString::fromStdString(panels_.EditText(index));
      // setText moves the cursor to the end and clears the selection. Skipping equal text keeps
      // the cursor in place while the user types.
      if (edits_[At(index)] && edits_[At(index)]->text() != text) edits_[At(index)]->setText(text);
      break;
    }
    case ckCheck: checks_[At(index)]->setChecked(state.Checks[At(index)]); break;
    case ckPopupShape:
      // The array holds a base pointer and TPopupShape is known only in this source file. The cast
      // is valid because PopupShapesRow fills the array with nothing else.
      static_cast<TPopupShape*>(shapes_[At(index)])
          ->SetSelected(HasPopColor(state.PopupColors, kPopupShapes[At(index)].colour));
      break;
    case ckFlashPosition: flash_labels_[At(index)]->setText(QString::number(state.FlashPositions[At(index)])); break;
    case ckScratchType:
      // "Off" is never translated.
      scratch_label_->setText(QString::fromStdString(ScratchTypeLabel(state.ScratchTypeIndex)));
      break;
    case ckDesaturationType:
      // The index is limited for display only, and the state keeps its value: -1 shows the first
      // name and an index past the end shows the last.
      desaturation_label_->setText(
          Tr(kDesaturationTypes[At(std::clamp(state.DesaturationTypeIndex, 0, kDesaturationCount - 1))].name));
      break;
    case ckLayerBlend: blend_list_->setCurrentIndex(state.LayerBlendItem); break;
    case ckLayerBaseImage:
      (state.LayerBaseImage == lisFinal ? final_image_ : start_image_)->setChecked(true);
      break;
    case ckCurves: break;  // the curves editor shows its lists itself
  }
}

// Copies the picture of the scratch row's reset button, found by the name BuildEffects gives it,
// so that button must have its glyph before this is called. Renaming it would make the call do
// nothing.
void TParameterPanelsWidget::ShareResetGlyph() {
  if (auto* skinned = findChild<TSkinResetButton*>(QStringLiteral("btnResetScratchesType")))
    desaturation_reset_->SetGlyph(skinned->Glyph());
}

// --- layout and scrolling -------------------------------------------------------------------------

void TParameterPanelsWidget::LayoutSettingsPanels() {
  TColumnLayoutInput input;
  for (int p = 0; p < kColumnPanelCount; ++p) {
    input.headerHeights[At(p)] = headers_[At(p)]->height();
    // Taken from the recorded height and not from the widget, whose size is overwritten below with
    // what the layout grants it.
    input.contentHeights[At(p)] = content_heights_[At(p)];
  }
  input.contentVisible = visible_;
  // Without the hook the column's own height stands in for the window's.
  input.windowHeight = hooks_.MainWindowHeight ? hooks_.MainWindowHeight() : height();
  layout_ = quintaro::LayoutSettingsPanels(input);
  for (int p = 0; p < kColumnPanelCount; ++p) {
    headers_[At(p)]->move(0, layout_.headerTops[At(p)]);
    contents_[At(p)]->setGeometry(0, layout_.contentTops[At(p)], kSettingsColumnWidth, layout_.contentHeights[At(p)]);
    contents_[At(p)]->setVisible(visible_[At(p)]);
    static_cast<TGlyphButton*>(folds_[At(p)])->SetGlyph(visible_[At(p)] ? kUnfoldedGlyph : kFoldedGlyph);
  }
  helper_->resize(kSettingsColumnWidth, layout_.total);
  // Each layout goes back to the top. A caller that wants another position must set it afterwards,
  // as ToggleColumnPanel does.
  SetSettingsPanelsPosition(0);
}

// Returns whether the panel is now shown. The layout has to run before the scrolling, which needs
// the new tops and total in layout_; after hiding, the column stays at the top where the layout
// left it.
bool TParameterPanelsWidget::ToggleColumnPanel(int panel) {
  visible_[At(panel)] = !visible_[At(panel)];
  LayoutSettingsPanels();
  if (!visible_[At(panel)]) return false;
  if (const std::optional<int> top = ScrollTopAfterShowing(panel, layout_))
    SetSettingsPanelsPosition(ColumnPositionFor(*top, layout_.total, viewport_->height()));
  return true;
}

void TParameterPanelsWidget::SetSettingsPanelsPosition(int position) {
  // Positions are zero or negative: 0 is the top, and -120 shows the column from 120 pixels down.
  // A positive value becomes 0; the lower end is not limited here, so callers must pass a sensible
  // one.
  position_ = std::min(0, position);
  helper_->move(0, position_);
}

void TParameterPanelsWidget::PlaceViewport() { viewport_->setGeometry(0, 0, width(), height()); }

void TParameterPanelsWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the viewport follows the new size; the panels keep their layout and scroll position until
  // LayoutSettingsPanels runs.
  PlaceViewport();
}

void TParameterPanelsWidget::ScrollByNotch(bool up) {
  SetSettingsPanelsPosition(ColumnPositionAfterNotch(position_, up, layout_.total, viewport_->height()));
}

void TParameterPanelsWidget::wheelEvent(QWheelEvent* event) {
  // Only the sign counts, so a delta of 30 scrolls as far as one of 120. A purely sideways
  // movement has a y of 0 and does not scroll.
  if (const int steps = event->angleDelta().y(); steps != 0) ScrollByNotch(steps > 0);
  // Accepted even when nothing moved, so the wheel does not go on to scroll a widget behind the
  // column.
  event->accept();
}

}  // namespace quintaro
