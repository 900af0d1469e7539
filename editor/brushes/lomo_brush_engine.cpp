#include "editor/brushes/lomo_brush_engine.h"

namespace quintaro {

void TLomoBrushEngine::RemoveBrushEffect(Brush brush) {
  switch (brush) {
    case Brush::Lighten: engine_.RemoveLightenBrushEffect(); break;
    case Brush::Darken: engine_.RemoveDarkenBrushEffect(); break;
    case Brush::Sharpen: engine_.RemoveSharpenBrushEffect(); break;
    default: break;
  }
}

Bitmap TLomoBrushEngine::MultiplierLayer(Brush brush) {
  Bitmap layer = engine_.IEBitmapWithEffects();
  switch (brush) {
    case Brush::Lighten: screen_.ApplyMultiplierImage(layer, engine_.GetScreenMultiplier(), 255); break;
    case Brush::Darken: screen_.ApplyMultiplierImage(layer, engine_.GetDarkenMultiplier(), 255); break;
    case Brush::Sharpen: {
      const Bitmap multiplier = engine_.GetSharpenMultiplier(0, 0);
      screen_.ApplyMultiplierImage(layer, multiplier, 255);
      break;
    }
    default: break;
  }
  return layer;
}

}  // namespace quintaro
