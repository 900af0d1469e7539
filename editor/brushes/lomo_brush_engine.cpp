/*
 * Carries out the brush calls that depend on which brush is meant. Each switch picks the engine's
 * method for lighten, darken or sharpen; for other brushes RemoveBrushEffect does nothing and
 * MultiplierLayer returns the picture with effects as it stands.
 */
#include "editor/brushes/lomo_brush_engine.h"

namespace quintaro {

void TLomoBrushEngine::RemoveBrushEffect(Brush brush) {
  switch (brush) {
    case Brush::Lighten: UiEngine(engine_).RemoveLightenBrushEffect(); break;
    case Brush::Darken: UiEngine(engine_).RemoveDarkenBrushEffect(); break;
    case Brush::Sharpen: UiEngine(engine_).RemoveSharpenBrushEffect(); break;
    default: break;
  }
}

Bitmap TLomoBrushEngine::MultiplierLayer(Brush brush) {
  Bitmap layer = UiEngine(engine_).IEBitmapWithEffects();
  switch (brush) {
    // The multiplier comes from `engine_`, but `screen_` applies it.
    case Brush::Lighten: UiEngine(screen_).ApplyMultiplierImage(layer, UiEngine(engine_).GetScreenMultiplier(), 255); break;
    case Brush::Darken: UiEngine(screen_).ApplyMultiplierImage(layer, UiEngine(engine_).GetDarkenMultiplier(), 255); break;
    case Brush::Sharpen: {
      const Bitmap multiplier = UiEngine(engine_).GetSharpenMultiplier(0, 0);
      UiEngine(screen_).ApplyMultiplierImage(layer, multiplier, 255);
      break;
    }
    default: break;
  }
  return layer;
}

}  // namespace quintaro
