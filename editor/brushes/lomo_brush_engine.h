/*
 * Adapts a TLomoProcessor to the TBrushEngine interface by forwarding each call. Mask calls go to
 * the processor's brushes and picture calls to the processor itself, each through UiEngine. A
 * second processor is used only to apply multipliers in MultiplierLayer.
 */
#pragma once
// A TLomoProcessor as a brush engine; every call is the UI thread's, checked by the engine guard.

#include "editor/brushes/brush_engine.h"
#include "editor/preview/engine_guard.h"
#include "engine/film/random_generator.h"
#include "engine/lomo_processor.h"

namespace quintaro {

// Holds references and owns neither processor, so both must outlive this object. The two may be
// the same processor.
class TLomoBrushEngine : public TBrushEngine {
 public:
  // `screen` runs ApplyMultiplierImage for both engines, as the screen engine does.
  TLomoBrushEngine(TLomoProcessor& engine, TLomoProcessor& screen) : engine_(engine), screen_(screen) {}

  const Bitmap& BrushMask(Brush brush) override { return UiEngine(engine_).Brushes().GetBitmap(brush); }
  void AssignBrush(Brush brush, const Bitmap& mask) override { UiEngine(engine_).Brushes().Assign(brush, mask); }
  // `wholeAssigned` is passed on unchanged; this class keeps no record of what has been assigned.
  void AssignBrushPart(Brush brush, const Bitmap& part, bool wholeAssigned) override {
    UiEngine(engine_).Brushes().AssignPart(brush, part, wholeAssigned);
  }
  void ShowBrush(Brush brush, bool shown) override {
    if (shown)
      UiEngine(engine_).Brushes().TurnOn(brush);
    else
      UiEngine(engine_).Brushes().TurnOff(brush);
  }
  void RemoveBrushEffect(Brush brush) override;
  Bitmap MultiplierLayer(Brush brush) override;
  const Bitmap& Result() override { return UiEngine(engine_).IEBitmapWithEffects(); }
  const Bitmap& Source() override { return UiEngine(engine_).BitmapBeforeEffects(); }
  // Repacks the processor's point as a view size, X as the width and Y as the height.
  TViewSize FullSize() override {
    const TPoint full = UiEngine(engine_).GetImageFullSize();
    return {full.X, full.Y};
  }
  bool BrushAssigned(Brush brush) override { return UiEngine(engine_).Brushes().Assigned(brush); }
  std::uint32_t GrainSeed() override { return SeedFromFileSize(UiEngine(engine_).FileName()); }
  std::filesystem::path BrushFileName(Brush brush) override { return UiEngine(engine_).Brushes().GetFileName(brush); }

 private:
  TLomoProcessor& engine_;
  TLomoProcessor& screen_;
};

}  // namespace quintaro
