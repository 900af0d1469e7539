#pragma once
// The three engines of the picture being edited: the screen-sized preview, the 1:1 detail
// view and the second monitor. Created with the main window and freed with it, only after
// every thread that may use them has ended.

#include <memory>

#include "engine/lomo_processor.h"

namespace quintaro {

struct TEditorEngines {
  // Each at simplification 1; only the detail engine shows a part of the picture.
  TEditorEngines();

  std::unique_ptr<TLomoProcessor> LomoProcessor;
  std::unique_ptr<TLomoProcessor> DetailedPartLomoProcessor;
  std::unique_ptr<TLomoProcessor> SecondMonitorLomoProcessor;
};

}  // namespace quintaro
