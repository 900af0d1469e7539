/*
 * Builds the crop panel at fixed pixel positions in two child widgets, the settings on the left
 * and the tool strip on the right. Sliders and radios report to TCropController, while the Crop
 * button and the tools trigger the actions passed in. The tables below drive the loops, so their
 * order has to agree with TSlider and with the tools array. The controls themselves hold the
 * panel's values; SetValue and SelectProportion change them from outside.
 */
#include "editor/crop/rotate_crop_panel_widget.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <string>

#include "editor/controls/skin_slider_widget.h"
#include "editor/controls/skin_widget_pictures.h"
#include "editor/crop/crop_controller.h"
#include "editor/crop/crop_frame.h"
#include "editor/crop/rotation_model.h"

namespace quintaro {

namespace {

// A label that selects its radio button when clicked.
class TRadioLabel : public QLabel {
 public:
  TRadioLabel(const QString& text, std::function<void()> clicked, QWidget* parent)
      : QLabel(text, parent), clicked_(std::move(clicked)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // QLabel has no clicked signal, so the release stands in for one. The callback must not be
  // empty, since calling an empty std::function throws.
  void mouseReleaseEvent(QMouseEvent*) override { clicked_(); }

 private:
  std::function<void()> clicked_;
};

struct TCropSliderRow {
  const char* name;
  const char* caption;
  // The slider runs from -limit to +limit, with 0 in the middle.
  int limit;
};
// Rows follow TSlider: the constructor casts the row number to it, so reordering them would send
// double clicks to the wrong slider.
constexpr TCropSliderRow kSliderRows[] = {{"gbrRotationAngle", "Rotation angle", kRotationSliderLimit},
                                      {"gbrLensDistortion", "Lens distortion", kLensSliderLimit},
                                      {"gbrPerspectiveCorrection", "Perspective correction", kLensSliderLimit}};

// The radios in the panel's order, two to a row.
constexpr TCropProportions kRadioOrder[] = {cpSquare, cpCustom, cp10to15, cp15to10,
                                            cp3to4,   cp4to3,   cpA4Portrait, cpA4Landscape};

// The tool strip's buttons in the order of the actions given: name, picture (none for the
// quarter turns, which show a drawn arrow) and hint.
struct TCropTool {
  const char* name;
  // Base name of the picture; null means the button shows standIn as text instead.
  const char* glyph;
  const char* standIn;
  const char* hint;
};
// The first two rows need a glyph, because ShowToolGlyphs builds a std::string from it and a null
// pointer is not allowed there.
constexpr std::array<TCropTool, 4> kCropTools{{
    // The tool bar's own crop button is btnCrop; this one is the panel's twin.
    {"btnCrop1", "crop", "\u2702", "Crop and rotate the image"},
    {"btnStraighten", "adjust_angle", "\u2220", "Straighten"},
    {"btnRotateRight", nullptr, "\u21bb", "Rotate right"},
    {"btnRotateLeft", nullptr, "\u21ba", "Rotate left"},
}};
constexpr int kToolButtonSize = 32;
// Distance between the tops of two buttons, which leaves a gap of 40 - 32 = 8 pixels.
constexpr int kToolButtonStep = 40;

}  // namespace

TRotateCropPanelWidget::TRotateCropPanelWidget(TCropController& controller, QAction* cropNow,
                                               const std::array<QAction*, 4>& tools, std::filesystem::path pictures,
                                               QWidget* parent)
    : QWidget(parent), controller_(controller), pictures_(std::move(pictures)) {
  setObjectName(QStringLiteral("pnlRotateAndCrop"));
  // A plain child widget does not fill its background by itself; without this the dark Window
  // colour set below would not show.
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(32, 32, 32));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::ButtonText, Qt::white);
  setPalette(dark);
  // Hides QObject::tr inside the constructor, so the captions and hints go through the
  // controller's translation.
  const auto tr = [this](const char* text) { return controller_.Tr(text); };

  auto* settings = new QWidget(this);
  settings->setObjectName(QStringLiteral("pnlRotateAndCropSettings"));
  auto* caption = new QLabel(tr("Rotate and crop"), settings);
  caption->setGeometry(10, 8, 260, 20);
  int y = 36;
  for (int k = 0; k < 3; ++k) {
    const TCropSliderRow& row = kSliderRows[k];
    auto* label = new QLabel(tr(row.caption), settings);
    label->setGeometry(10, y, 260, 18);
    auto* slider = new TSkinSlider(settings);
    slider->setObjectName(QString::fromLatin1(row.name));
    slider->SetRange(-row.limit, row.limit);
    // With the present widths this is 281 - 40 - 20 = 221 pixels, a margin of 10 on either side.
    slider->setGeometry(10, y + 20, kRotateAndCropPanelWidth - kRotateAndCropToolsWidth - 20, 20);
    const auto which = static_cast<TSlider>(k);
    // Connected after SetRange, so setting up the range cannot start a preview. The new value is
    // dropped here; Value gives it on request.
    connect(slider, &TSkinSlider::Changed, this, [this](int) { controller_.RotationPreview(); });
    connect(slider, &TSkinSlider::DoubleClicked, this, [this, which] { controller_.SliderDoubleClicked(which); });
    sliders_[k] = slider;
    y += 48;
  }
  y += 6;
  for (int k = 0; k < 8; ++k) {
    const TCropProportionRow& row = CropProportionRow(kRadioOrder[k]);
    // Even k goes to the left column and odd k to the right: k = 5 gives x = 140 and the third
    // row, y + 48.
    const int x = 10 + (k % 2) * 130, rowY = y + (k / 2) * 24;
    auto* radio = new QRadioButton(settings);
    radio->setObjectName(QString::fromLatin1(row.radio));
    radio->setGeometry(x, rowY, 20, 20);
    // Shared by the radio and its label. A click on the radio checks it, but a click on the label
    // just calls the controller, so the check mark then has to come from elsewhere, as through
    // SelectProportion.
    const auto choose = [this, p = row.proportions] { controller_.ChooseProportions(p); };
    connect(radio, &QRadioButton::clicked, this, choose);
    auto* label = new TRadioLabel(tr(row.labelCaption), choose, settings);
    label->setObjectName(QString::fromLatin1(row.label));
    label->setGeometry(x + 22, rowY, 100, 20);
    // Stored by proportion value, not by place in the panel, so SelectProportion can index
    // directly. This needs the eight values to be distinct and within 0 to 7.
    radios_[static_cast<std::size_t>(row.proportions)] = radio;
  }
  // setChecked does not emit clicked, so the controller is not told of this initial choice.
  radios_[cpCustom]->setChecked(true);
  y += 4 * 24 + 10;
  // The text is copied once; a later change of the action's text does not reach the button.
  auto* crop = new QPushButton(cropNow->text(), settings);
  crop->setObjectName(QStringLiteral("btnCropNow1"));
  QPalette button = crop->palette();
  button.setColor(QPalette::Button, QColor(0x3F, 0x3F, 0x3F));
  crop->setPalette(button);
  crop->setGeometry(10, y, 100, 26);
  connect(crop, &QPushButton::clicked, cropNow, &QAction::trigger);
  settings->setGeometry(0, 0, kRotateAndCropPanelWidth - kRotateAndCropToolsWidth, y + 36);

  // The tool strip at the panel's right edge, one button under the other.
  auto* toolbar = new QWidget(this);
  toolbar->setObjectName(QStringLiteral("pnlRotateAndCropTools"));
  toolbar->setGeometry(kRotateAndCropPanelWidth - kRotateAndCropToolsWidth, 0, kRotateAndCropToolsWidth,
                       8 + kToolButtonStep * static_cast<int>(tools.size()));
  QFont arrows(QStringLiteral("DejaVu Sans"));
  arrows.setPixelSize(20);
  for (std::size_t k = 0; k < tools.size(); ++k) {
    const TCropTool& row = kCropTools[k];
    auto* button = new QToolButton(toolbar);
    button->setObjectName(QString::fromLatin1(row.name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(arrows);
    button->setGeometry(4, 8 + kToolButtonStep * static_cast<int>(k), kToolButtonSize, kToolButtonSize);
    button->setIconSize(QSize(kToolButtonSize - 4, kToolButtonSize - 4));
    button->setToolTip(tr(row.hint));
    // Buttons with a glyph get their picture from ShowToolGlyphs, which has to run after this loop
    // has filled tools_.
    if (!row.glyph) button->setText(QString::fromUtf8(row.standIn));
    connect(button, &QToolButton::clicked, tools[k], &QAction::trigger);
    tools_[k] = button;
  }
  ShowToolGlyphs(false, false);
  // The taller side decides: y is 292 here, so the settings need 328 pixels against the strip's 8
  // + 4 * 40 = 168.
  resize(kRotateAndCropPanelWidth, std::max(y + 36, toolbar->height()));
}

void TRotateCropPanelWidget::ShowToolGlyphs(bool cropOn, bool straightenOn) {
  const bool on[] = {cropOn, straightenOn};
  for (std::size_t k = 0; k < 2; ++k) {
    const TCropTool& row = kCropTools[k];
    // The lit picture is found by name: "adjust_angle" becomes "adjust_angle_orange".
    const std::string glyph = std::string(row.glyph) + (on[k] ? "_orange" : "");
    SetButtonGlyph(tools_[k], pictures_, glyph, QString::fromUtf8(row.standIn));
  }
}

// Copies the ruler and thumb as they are at the call, so it has to be called again if the rotation
// slider's look changes. Ranges and values stay as they are.
void TRotateCropPanelWidget::ShareRotationSliderLook() {
  const TSkinSlider* rotation = sliders_[Rotation];
  for (TSlider slider : {Lens, Perspective}) {
    sliders_[slider]->SetRuler(rotation->Ruler());
    sliders_[slider]->SetThumb(rotation->Thumb());
  }
}

int TRotateCropPanelWidget::Value(TSlider slider) const { return sliders_[slider]->Value(); }

void TRotateCropPanelWidget::SetValue(TSlider slider, int value) { sliders_[slider]->SetValue(value); }

void TRotateCropPanelWidget::SelectProportion(TCropProportions proportions) {
  // The radios share one parent, so Qt unchecks the others. No clicked signal comes from this, so
  // the controller may call it without being called back.
  if (QRadioButton* radio = radios_[static_cast<std::size_t>(proportions)]) radio->setChecked(true);
}

}  // namespace quintaro
