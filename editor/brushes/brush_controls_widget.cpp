/*
 * Builds the panel at fixed positions from top to bottom and passes changes on through optional
 * callbacks. The constructor makes the controls, using AddSlider and AddCheck for the repeated
 * rows, and connects their signals to handlers that look up the callback at the moment of the
 * change, so an owner may assign callbacks after construction. ShowControls goes the other way,
 * writing a state into the controls with showing_ set, which keeps most handlers from reporting it
 * back as user input.
 */
#include "editor/brushes/brush_controls_widget.h"

#include <QLabel>
#include <QRadioButton>

#include "editor/controls/skin_check_box_widget.h"
#include "editor/controls/skin_slider_widget.h"

namespace quintaro {

namespace {

constexpr int kLeft = 12;
constexpr int kRowWidth = kBrushControlsWidth - 2 * kLeft;
constexpr int kCaptionHeight = 18;
constexpr int kSliderHeight = 20;
constexpr int kRadioHeight = 20;

struct TToneRow {
  const char* name;
  const char* caption;
  TToneRange range;
};
// A row's index is both the button's place in the column and its slot in tones_, which
// ShowControls relies on when it pairs the two. Adding a row also means enlarging tones_ and the
// container height of four rows.
constexpr std::array<TToneRow, 4> kToneRows{{{"rbHighLights", "Highlights", TToneRange::Highlights},
                                              {"rbMidTones", "Midtones", TToneRange::Midtones},
                                              {"rbShadows", "Shadows", TToneRange::Shadows},
                                              {"rbFullRangeTones", "Full range", TToneRange::FullRange}}};
struct TColourRow {
  const char* name;
  const char* caption;
  TColourRange range;
};
constexpr std::array<TColourRow, 3> kColourRows{{{"rbSkinColors", "Skin colors", TColourRange::SkinColors},
                                                  {"rbExcludeSkinColors", "Except skin colors", TColourRange::ExceptSkinColors},
                                                  {"rbAllColors", "All colors", TColourRange::AllColors}}};

QLabel* WhiteLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("color: white;"));
  return label;
}

}  // namespace

TBrushControlsWidget::TBrushControlsWidget(std::function<QString(const QString&)> translate, QWidget* parent)
    : QWidget(parent), translate_(std::move(translate)) {
  setObjectName(QStringLiteral("pnlMaskSetings"));
  // A plain child widget does not paint its own background, so without this the black Window
  // colour set below would not show.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Base, QColor(63, 63, 63));
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::ButtonText, Qt::white);
  setPalette(palette);
  // The trimmed English text is the lookup key, so the padding that sets check box captions off
  // from their box is added outside this call. Without a translate function the English text is
  // shown.
  const auto tr = [this](const char* text) {
    const QString original = QString::fromUtf8(text).trimmed();
    return translate_ ? translate_(original) : original;
  };

  // Running top edge of the next control: the Add helpers take it by reference and move it on, so
  // the order of the calls is the layout. After the caption it stands at 12 + 36 = 48, which has
  // to stay equal to kMaskButtonsRowTop.
  int y = 12;
  caption_ = WhiteLabel(QString(), this);
  caption_->setObjectName(QStringLiteral("lblMaskName"));
  QFont bold = caption_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  caption_->setFont(bold);
  caption_->setGeometry(kLeft, y, kRowWidth, 24);
  y += 36;
  // The masks panel's buttons sit in this row.
  y += kMaskButtonsRowHeight;

  size_ = AddSlider("gbrBrushSize", tr("Brush size"), kMinBrushSize, kMaxBrushSize, y);
  strength_ = AddSlider("gbrBrushStrength", tr("Brush strength"), 0, 255, y);
  flow_ = AddCheck("chkLowerBrushFlow", QStringLiteral("  ") + tr("Lower brush flow"), y);
  edge_ = AddCheck("chkEdgeSensitiveBrush", QStringLiteral(" ") + tr("Edge sensitive brush"), y);
  y += 6;
  mask_value_ = AddSlider("gbrMaskValue", tr("Mask value"), 0, 255, y);
  y += 6;

  // Radio buttons exclude each other among siblings of one parent. Giving the tones and the
  // colours a container each lets one of either group be checked at the same time.
  auto* tones = new QWidget(this);
  tones->setObjectName(QStringLiteral("pnlTones"));
  tones->setGeometry(kLeft, y, kRowWidth, kRadioHeight * 4);
  for (std::size_t i = 0; i < kToneRows.size(); ++i) {
    auto* radio = new QRadioButton(tr(kToneRows[i].caption), tones);
    radio->setObjectName(QString::fromUtf8(kToneRows[i].name));
    radio->setGeometry(0, static_cast<int>(i) * kRadioHeight, kRowWidth, kRadioHeight);
    const TToneRange range = kToneRows[i].range;
    connect(radio, &QRadioButton::toggled, this, [this, range](bool on) {
      // A switch toggles two buttons, the old one off and the new one on; testing `on` reports the
      // choice once.
      if (on && !showing_ && ToneChosen) ToneChosen(range);
    });
    tones_[i] = radio;
  }
  y += kRadioHeight * 4 + 10;
  auto* colours = new QWidget(this);
  colours->setObjectName(QStringLiteral("pnlSkinColors"));
  colours->setGeometry(kLeft, y, kRowWidth, kRadioHeight * 3);
  for (std::size_t i = 0; i < kColourRows.size(); ++i) {
    auto* radio = new QRadioButton(tr(kColourRows[i].caption), colours);
    radio->setObjectName(QString::fromUtf8(kColourRows[i].name));
    radio->setGeometry(0, static_cast<int>(i) * kRadioHeight, kRowWidth, kRadioHeight);
    const TColourRange range = kColourRows[i].range;
    connect(radio, &QRadioButton::toggled, this, [this, range](bool on) {
      if (on && !showing_ && ColourChosen) ColourChosen(range);
    });
    colours_[i] = radio;
  }
  y += kRadioHeight * 3 + 12;
  // The height is whatever the rows added up to, 440 with the present constants.
  resize(kBrushControlsWidth, y);

  // Size is reported when tracking stops, not at each step as strength and mask value are. This
  // handler does not consult showing_.
  connect(size_, &TSkinSlider::TrackingStopped, this, [this] {
    if (SizeReleased) SizeReleased(size_->Value());
  });
  connect(strength_, &TSkinSlider::Changed, this, [this](int v) {
    if (!showing_ && StrengthChanged) StrengthChanged(v);
  });
  connect(mask_value_, &TSkinSlider::Changed, this, [this](int v) {
    if (!showing_ && MaskValueChanged) MaskValueChanged(v);
  });
  connect(edge_, &QAbstractButton::toggled, this, [this](bool on) {
    if (!showing_ && EdgeSensitiveClicked) EdgeSensitiveClicked(on);
  });
  connect(flow_, &QAbstractButton::toggled, this, [this](bool on) {
    if (!showing_ && LowerFlowClicked) LowerFlowClicked(on);
  });
}

// Puts a caption above a slider and advances y by 18 + 20 + 8 = 46. The label and the slider are
// children of this widget, which deletes them.
TSkinSlider* TBrushControlsWidget::AddSlider(const char* name, const QString& caption, int minValue, int maxValue,
                                             int& y) {
  WhiteLabel(caption, this)->setGeometry(kLeft, y, kRowWidth, kCaptionHeight);
  y += kCaptionHeight;
  auto* slider = new TSkinSlider(this);
  slider->setObjectName(QString::fromUtf8(name));
  slider->SetRange(minValue, maxValue);
  slider->SetIncrement(1);
  slider->setGeometry(kLeft, y, kRowWidth, kSliderHeight);
  y += kSliderHeight + 8;
  return slider;
}

TSkinCheckBox* TBrushControlsWidget::AddCheck(const char* name, const QString& caption, int& y) {
  auto* check = new TSkinCheckBox(caption, this);
  check->setObjectName(QString::fromUtf8(name));
  check->setCheckable(true);
  check->setStyleSheet(QStringLiteral("color: white;"));
  check->setGeometry(kLeft, y, kRowWidth, kRadioHeight);
  y += kRadioHeight + 4;
  return check;
}

void TBrushControlsWidget::SetCaption(const QString& caption) { caption_->setText(caption); }

// Button signals reach the handlers synchronously, inside the setters, so the flag has to cover
// every one of them and be cleared only after the last.
void TBrushControlsWidget::ShowControls(const TBrushControls& controls) {
  showing_ = true;
  // While the user is moving the size slider its value is left alone, so a refresh in the middle
  // does not pull it away.
  if (!size_->Tracking()) size_->SetValue(controls.BrushSize);
  strength_->SetValue(controls.Strength);
  mask_value_->SetValue(controls.MaskValue);
  strength_->setEnabled(controls.SlidersEnabled);
  mask_value_->setEnabled(controls.SlidersEnabled);
  edge_->setChecked(controls.EdgeSensitive);
  flow_->setChecked(controls.LowerFlow);
  // Qt ignores unchecking the checked button of an exclusive group, so the old choice stays until
  // the matching button is checked and pushes it out. The result does not depend on the order of
  // the rows.
  for (std::size_t i = 0; i < kToneRows.size(); ++i) tones_[i]->setChecked(kToneRows[i].range == controls.Tone);
  for (std::size_t i = 0; i < kColourRows.size(); ++i)
    colours_[i]->setChecked(kColourRows[i].range == controls.Colour);
  showing_ = false;
}

}  // namespace quintaro
