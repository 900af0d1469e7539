#include "editor/session/editor_engines.h"

namespace quintaro {

namespace {

std::unique_ptr<TLomoProcessor> CreateEngine(bool partImageVisible) {
  auto engine = std::make_unique<TLomoProcessor>();
  engine->SetImageSimplification(1);
  engine->SetPartImageVisible(partImageVisible);
  return engine;
}

}  // namespace

TEditorEngines::TEditorEngines()
    : LomoProcessor(CreateEngine(false)),
      DetailedPartLomoProcessor(CreateEngine(true)),
      SecondMonitorLomoProcessor(CreateEngine(false)) {
  // The fitted view shows a quick reduced decode of a JPEG first.
  LomoProcessor->SetReducedFirstPreview(true);
}

}  // namespace quintaro
