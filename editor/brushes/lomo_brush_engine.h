#pragma once
// A TLomoProcessor as a brush engine.

#include "editor/brushes/brush_engine.h"
#include "engine/film/random_generator.h"
#include "engine/lomo_processor.h"

namespace quintaro {

class TLomoBrushEngine : public TBrushEngine {
 public:
  // `screen` runs ApplyMultiplierImage for both engines, as the screen engine does.
  TLomoBrushEngine(TLomoProcessor& engine, TLomoProcessor& screen) : engine_(engine), screen_(screen) {}

  const Bitmap& BrushMask(Brush brush) override { return engine_.GetBrushBitmap(brush); }
  void AssignBrush(Brush brush, const Bitmap& mask) override { engine_.AssignBrush(brush, mask); }
  void ShowBrush(Brush brush, bool shown) override {
    if (shown)
      engine_.TurnBrushOn(brush);
    else
      engine_.TurnBrushOff(brush);
  }
  void RemoveBrushEffect(Brush brush) override;
  Bitmap MultiplierLayer(Brush brush) override;
  const Bitmap& Result() override { return engine_.IEBitmapWithEffects(); }
  const Bitmap& Source() override { return engine_.BitmapBeforeEffects(); }
  TViewSize FullSize() override {
    const TPoint full = engine_.GetImageFullSize();
    return {full.X, full.Y};
  }
  bool BrushAssigned(Brush brush) override { return engine_.BrushAssigned(brush); }
  std::uint32_t GrainSeed() override { return SeedFromFileSize(engine_.FileName()); }
  std::filesystem::path BrushFileName(Brush brush) override { return engine_.GetBrushFileName(brush); }

 private:
  TLomoProcessor& engine_;
  TLomoProcessor& screen_;
};

}  // namespace quintaro
