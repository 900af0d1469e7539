/*
 * Turns one settings record into a set of optional colour steps and runs them over rows in place.
 * The constructor does the costly work, such as building tables, and leaves a step empty when its
 * settings ask for nothing. ApplyToRows then only tests which steps exist and hands each of them
 * the whole row, so a later step sees the finished output of the earlier ones. It is const and
 * changes only the rows it is given.
 */
#include "engine/colour/colours_band.h"

#include "engine/colour/desaturation_styles.h"

namespace quintaro {

namespace {

ChannelLevelParams LevelsOf(int contrast, int intensity, const ContrastFactorsOf& contrastFactors) {
  ChannelLevelParams p;
  if (contrast != 0) p.contrast = contrastFactors(contrast);
  p.intensity = intensity;
  return p;
}

}  // namespace

ColoursBand::ColoursBand(const TLomoProcessorParamsV2& params, const ContrastFactorsOf& contrastFactors) {
  if (params.Temperature != 0 || params.Tint != 0) {
    temperature_.emplace(MakeTemperatureAndTintPrefs(params.Temperature, params.Tint));
    // Non-zero settings can still produce neutral preferences; dropping them here keeps Identity()
    // from reporting work that changes nothing.
    if (temperature_->Identity()) temperature_.reset();
  }
  // A code past the last style leaves dtNone in place, so the row loop skips desaturation.
  if (params.DesaturationType <= kLastDesaturationType)
    desaturation_ = static_cast<TDesaturationType>(params.DesaturationType);
  if ((params.PopupColors & kPopColorsMask) != 0)
    popup_.emplace(ColourPopupParams{params.PopupColors, params.PopupColorsTolerance,
                                     params.PopupSurroundingSaturation});
  // Whether the levels are neutral is known only from the finished tables, so they are built first
  // and dropped afterwards.
  levels_.emplace(LevelsOf(params.RedContrast, params.RGBIntensityParams.Red, contrastFactors),
                  LevelsOf(params.GreenContrast, params.RGBIntensityParams.Green, contrastFactors),
                  LevelsOf(params.BlueContrast, params.RGBIntensityParams.Blue, contrastFactors));
  if (levels_->Identity()) levels_.reset();
  if (IsTrue(params.ApplyLightsColor) || IsTrue(params.ApplyShadowsColor))
    splitToning_ = std::make_unique<SplitToningRows>(
        SplitToningParams{params.ShadowsHue, params.ShadowsSaturation, params.LightsHue,
                          params.LightsSaturation, params.BiColorBalance});
  removal_ = ChannelRemoval{IsTrue(params.ApplyRemoveRedChanel), IsTrue(params.ApplyRemoveGreenChanel),
                            IsTrue(params.ApplyRemoveBlueChanel)};
  boost_ = IsTrue(params.ApplyTekniKolor);
}

ColoursBand::~ColoursBand() = default;

bool ColoursBand::Identity() const {
  return !temperature_ && desaturation_ == dtNone && !popup_ && !levels_ && !splitToning_ &&
         !removal_.Any() && !boost_;
}

void ColoursBand::ApplyToRows(Bitmap& picture, RowRange rows) const {
  if (Identity() || picture.IsGray()) return;
  const int width = picture.Width();
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* row = picture.Row(y);
    // Step by step over the row: each step is per pixel, so this is the order on every pixel.
    if (temperature_) temperature_->Apply(row, width);
    if (desaturation_ != dtNone) DesaturateRow(desaturation_, row, width);
    if (popup_) popup_->Apply(row, width);
    if (levels_) levels_->Apply(row, width);
    if (splitToning_) splitToning_->Apply(row, width);
    if (removal_.Any()) RemoveChannelsRow(removal_, row, width);
    // A removed channel stays 0 here, since twice 0 less half the others is never positive, while
    // the rest still shift: blue 0, green 100, red 60 gives green 200 - 30 = 170 and red 120 - 50
    // = 70.
    if (boost_) ColourBoostRow(row, width);
  }
}

}  // namespace quintaro
