/*
 * Serves the view side's requests for a size or a picture by checking that no other thread holds
 * the engine for a run and then asking that engine directly.
 */
#include "editor/preview/lomo_view_engines.h"

namespace quintaro {

TViewSize TLomoViewEngines::ScreenFullSize() const {
  const TPoint full = UiEngine(screen_).GetImageFullSize();
  return {full.X, full.Y};
}

const Bitmap& TLomoViewEngines::Picture(bool detail, TEngineView view) {
  // Only the engine that is read gets checked, so a run holding just the other one raises no fault
  // here.
  TLomoProcessor& engine = UiEngine(detail ? detail_ : screen_);
  switch (view) {
    case TEngineView::WithEffects: return engine.BitmapWithEffects();
    case TEngineView::BeforeEffects: return engine.BitmapBeforeEffects();
    case TEngineView::InBlackAndWhite: return engine.Views().BitmapInBlackAndWhite();
    case TEngineView::BlackAndWhitePixelsMarked: return engine.Views().BitmapWithBlackAndWhitePixelsMarked();
    case TEngineView::BlackMarked: return engine.Views().BitmapWithBlackMarked();
    case TEngineView::DeepShadowsMarked: return engine.Views().BitmapWithDeepShadowsMarked();
    case TEngineView::ShadowsMarked: return engine.Views().BitmapWithShadowsMarked();
    case TEngineView::LightsMarked: return engine.Views().BitmapWithLightsMarked();
    case TEngineView::HighLightsMarked: return engine.Views().BitmapWithHighLightsMarked();
    case TEngineView::WhiteMarked: return engine.Views().BitmapWithWhiteMarked();
  }
  // Reached only by a value outside the cases above; it falls back to the result with effects.
  return engine.BitmapWithEffects();
}

}  // namespace quintaro
