#pragma once
// The view models' access to the editor's screen and detail engines. The detail engine is
// prepared through the preview loop's wrapper, so the loop knows which part it holds.

#include "editor/preview/engine_guard.h"
#include "editor/preview/preview_engine.h"
#include "editor/preview/view_ports.h"
#include "engine/lomo_processor.h"

namespace quintaro {

class TLomoViewEngines : public TViewEngines {
 public:
  TLomoViewEngines(TLomoProcessor& screen, TLomoProcessor& detail, TPreviewEngine& detailPreview)
      : screen_(screen), detail_(detail), detail_preview_(detailPreview) {}

  TViewSize ScreenFullSize() const override;
  void SetScreenResultHeight(int height) override { UiEngine(screen_).SetResultImageHeight(height); }
  void PrepareDetailOnNextRun() override {
    CheckEngineFree(detail_preview_.Identity());
    detail_preview_.PrepareOnNextRun();
  }
  const Bitmap& Picture(bool detail, TEngineView view) override;

 private:
  TLomoProcessor& screen_;
  TLomoProcessor& detail_;
  TPreviewEngine& detail_preview_;
};

}  // namespace quintaro
