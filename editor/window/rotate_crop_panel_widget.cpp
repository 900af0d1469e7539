/*
 * Builds the crop panel in its constructor at fixed pixel positions and passes on what the user
 * does. Slider and proportion input goes out through the hooks, while the Crop and tool buttons
 * work the given actions directly. Values come back in through SetValue and SelectProportion; the
 * panel itself computes no crop.
 */
#include "editor/window/rotate_crop_panel_widget.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "editor/controls/skin_slider_widget.h"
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
  // The mouse release stands in for a click signal; the callback must not be empty, as calling an
  // empty std::function throws.
  void mouseReleaseEvent(QMouseEvent*) override { clicked_(); }

 private:
  std::function<void()> clicked_;
};

struct TCropSliderRow {
  const char* name;
  const char* caption;
  int limit;
};
// The rows stand in the order of TSlider: the constructor casts a row's index to that enum and
// stores the slider under it, so a row moved here alone would report the wrong slider.
constexpr TCropSliderRow kSliderRows[] = {{"gbrRotationAngle", "Rotation angle", kRotationSliderLimit},
                                      {"gbrLensDistortion", "Lens distortion", kLensSliderLimit},
                                      {"gbrPerspectiveCorrection", "Perspective correction", kLensSliderLimit}};

// The radios in the panel's order, two to a row.
constexpr TCropProportions kRadioOrder[] = {cpSquare, cpCustom, cp10to15, cp15to10,
                                            cp3to4,   cp4to3,   cpA4Portrait, cpA4Landscape};

}  // namespace

TRotateCropPanelWidget::TRotateCropPanelWidget(THooks hooks, QAction* cropNow, const std::array<QAction*, 4>& tools,
                                               QWidget* parent)
    : QWidget(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("pnlRotateAndCrop"));
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(32, 32, 32));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  // Used while the panel is being built, so hooks_.Translate must be set before construction.
  const auto tr = [this](const char* text) { return hooks_.Translate(QString::fromUtf8(text)); };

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
    slider->setGeometry(10, y + 20, 260, 20);
    const auto which = static_cast<TSlider>(k);
    connect(slider, &TSkinSlider::Changed, this, [this, which](int value) { hooks_.SliderChanged(which, value); });
    connect(slider, &TSkinSlider::DoubleClicked, this, [this, which] { hooks_.SliderDoubleClicked(which); });
    sliders_[k] = slider;
    y += 48;
  }
  y += 6;
  for (int k = 0; k < 8; ++k) {
    const TCropProportionRow& row = CropProportionRow(kRadioOrder[k]);
    // Even k goes left, odd k right, and each pair moves down by 24: k = 5 gives x = 140 and rowY
    // = y + 48.
    const int x = 10 + (k % 2) * 130, rowY = y + (k / 2) * 24;
    auto* radio = new QRadioButton(settings);
    radio->setObjectName(QString::fromLatin1(row.radio));
    radio->setGeometry(x, rowY, 20, 20);
    // Shared by button and label. A click on the label only calls the hook and leaves the radio as
    // it is; the mark follows when SelectProportion is called.
    const auto choose = [this, p = row.proportions] { hooks_.ProportionChosen(p); };
    connect(radio, &QRadioButton::clicked, this, choose);
    auto* label = new TRadioLabel(tr(row.labelCaption), choose, settings);
    label->setObjectName(QString::fromLatin1(row.label));
    label->setGeometry(x + 22, rowY, 100, 20);
    // Stored by proportion value, not by place in kRadioOrder, since SelectProportion looks it up
    // that way.
    radios_[static_cast<std::size_t>(row.proportions)] = radio;
  }
  // setChecked does not emit clicked, so ProportionChosen is not called for this starting choice.
  radios_[cpCustom]->setChecked(true);
  // Four radio rows and a gap: y goes from 186 to 292, which makes the settings part 328 high and
  // the whole panel 376.
  y += 4 * 24 + 10;
  auto* crop = new QPushButton(cropNow->text(), settings);
  crop->setObjectName(QStringLiteral("btnCropNow1"));
  crop->setGeometry(10, y, 100, 26);
  connect(crop, &QPushButton::clicked, cropNow, &QAction::trigger);
  settings->setGeometry(0, 0, kRotateAndCropPanelWidth, y + 36);

  auto* toolbar = new QWidget(this);
  toolbar->setObjectName(QStringLiteral("pnlRotateAndCropTools"));
  toolbar->setGeometry(0, y + 40, kRotateAndCropPanelWidth, 40);
  int x = 10;
  for (QAction* action : tools) {
    auto* button = new QToolButton(toolbar);
    button->setDefaultAction(action);
    button->setGeometry(x, 4, 60, 30);
    x += 66;
  }
  resize(kRotateAndCropPanelWidth, y + 84);
}

int TRotateCropPanelWidget::Value(TSlider slider) const { return sliders_[slider]->Value(); }

void TRotateCropPanelWidget::SetValue(TSlider slider, int value) { sliders_[slider]->SetValue(value); }

void TRotateCropPanelWidget::SelectProportion(TCropProportions proportions) {
  if (QRadioButton* radio = radios_[static_cast<std::size_t>(proportions)]) radio->setChecked(true);
}

}  // namespace quintaro
