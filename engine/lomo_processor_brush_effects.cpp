// The engine's side of the multiplier brushes that the editor calls while a brush mode is
// on: the lighten and darken multipliers and the removal of a brush's effect.
#include "engine/brushes/brush_effects.h"
#include "engine/lomo_processor.h"

namespace quintaro {

Bitmap TLomoProcessor::GetScreenMultiplier() const {
  if (imgBase.Empty()) throw ImageError("GetScreenMultiplier: no picture is prepared");
  return CreateScreenMultiplier(imgBase);
}

Bitmap TLomoProcessor::GetDarkenMultiplier() const {
  if (imgBase.Empty()) throw ImageError("GetDarkenMultiplier: no picture is prepared");
  return CreateDarkenMultiplier(imgBase);
}

const Bitmap& TLomoProcessor::KeptBrushMultiplier(Helper helper, Bitmap& kept,
                                                  Bitmap (TLomoProcessor::*make)() const) {
  if (!HelperReady(helper) || kept.Width() != imgBase.Width() ||
      kept.Height() != imgBase.Height()) {
    kept = (this->*make)();
    MarkHelperReady(helper);
  }
  return kept;
}

const Bitmap& TLomoProcessor::LightenBrushMultiplier() {
  return KeptBrushMultiplier(hLightenBrush, LightenBrushHelper, &TLomoProcessor::GetScreenMultiplier);
}

const Bitmap& TLomoProcessor::DarkenBrushMultiplier() {
  return KeptBrushMultiplier(hDarkenBrush, DarkenBrushHelper, &TLomoProcessor::GetDarkenMultiplier);
}

void TLomoProcessor::RemoveMultiplierBrushEffect(Brush brush, const Bitmap& multiplier,
                                                 int strength) {
  SettleWorkingImage();
  Bitmap& w = imgBaseWithEffects;
  const Bitmap& mask = brushes_.GetBitmap(brush);
  // A working image the frame has made larger than the prepared one holds no pixel the
  // multiplier belongs to: there is nothing to take out.
  if (multiplier.Width() != w.Width() || multiplier.Height() != w.Height() ||
      mask.Width() != w.Width() || mask.Height() != w.Height())
    return;
  quintaro::RemoveMultiplierBrushEffect(w, multiplier, strength, mask);
}

void TLomoProcessor::RemoveLightenBrushEffect() {
  if (imgBase.Empty() || imgBaseWithEffects.Empty()) return;
  RemoveMultiplierBrushEffect(Brush::Lighten, LightenBrushMultiplier(),
                              LomoProcessorParams.LightenBrush);
}

void TLomoProcessor::RemoveDarkenBrushEffect() {
  if (imgBase.Empty() || imgBaseWithEffects.Empty()) return;
  RemoveMultiplierBrushEffect(Brush::Darken, DarkenBrushMultiplier(),
                              LomoProcessorParams.DarkenBrush);
}

void TLomoProcessor::RemoveSharpenBrushEffect() {
  if (imgBase.Empty() || imgBaseWithEffects.Empty()) return;
  RemoveMultiplierBrushEffect(Brush::Sharpen, GetSharpenMultiplier(LastSharpenRadius, 0),
                              LomoProcessorParams.SharpenBrush);
}

}  // namespace quintaro
