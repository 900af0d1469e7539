#pragma once
// What the preview workers ask of an engine (engine/lomo_processor.h), behind an interface
// so the refresh loop can be tested with an engine that only counts and waits.
// An engine is used by one thread at a time: its worker, or the UI thread while no run is
// in progress or inside a run's synchronised call (engine_guard.h enforces it).

#include <filesystem>
#include <optional>

#include "engine/lomo_processor.h"

namespace quintaro {

class TPreviewEngine {
 public:
  virtual ~TPreviewEngine() = default;

  // What the engine guard knows the engine by: the engine object itself.
  virtual const void* Identity() const { return this; }

  // The record equals the one of the last application, whose picture the engine still
  // holds: a preparation since (the random effects command prepares the screen engine too)
  // starts the working picture over, so the record must be applied again.
  virtual bool CompareWithPriorParams(const TLomoProcessorParamsV2& params) const = 0;
  // The rectangle equals the one the last application's picture was cut to.
  virtual bool CompareWithPriorCrop(Rect visibleRect) const = 0;
  virtual bool GeneralCropChanged() const = 0;
  virtual bool BrushesChanged() const = 0;
  // The source is a quick reduced one: the next preparation from the file takes the whole
  // picture, and a run follows to show it.
  virtual bool FullSizePending() const { return false; }

  virtual void PrepairImage(const std::filesystem::path& fileName) = 0;
  // A part of the full-size picture (cut to `visibleRect`) at the picture's full size.
  virtual void PrepairImage(const Bitmap& part, int fullHeight, int fullWidth, Rect visibleRect) = 0;
  virtual TLomoProcessorParamsV2 ApplyEffects(const TLomoProcessorParamsV2& params) = 0;
  // The next run prepares the engine again whatever it last applied (the UI thread asks,
  // while no run holds the engine; the preparation itself is the run's).
  virtual void PrepareOnNextRun() {}

  virtual const Bitmap& BitmapWithEffects() const = 0;
  virtual const Bitmap& BitmapWithBlackAndWhitePixelsMarked() = 0;
  virtual const Bitmap& FullBitmapBeforeEffects() const = 0;
  virtual TPoint GetImageFullSize() const = 0;
  // The folder the engine reads its effects pictures from (empty: none to decode ahead).
  virtual std::filesystem::path EffectsFolder() const { return {}; }
};

// The editor's engines as the preview workers use them.
class TLomoPreviewEngine : public TPreviewEngine {
 public:
  explicit TLomoPreviewEngine(TLomoProcessor& engine) : engine_(engine) {}
  const void* Identity() const override { return &engine_; }
  // An engine that renders parts of the picture `whole` holds: each part takes its place and
  // the file's seed from it, so its grain is the picture's own there.
  TLomoPreviewEngine(TLomoProcessor& engine, const TLomoProcessor& whole) : engine_(engine), whole_(&whole) {}

  bool CompareWithPriorParams(const TLomoProcessorParamsV2& params) const override {
    return engine_.CompareWithPriorParams(params) && engine_.WorkingImageIsApplied() && !engine_.FullSizePending();
  }
  // An engine prepared from a bitmap does not know what part of the picture it holds, so
  // the rectangle is remembered here: the one of the last application since the last
  // preparation (a preparation alone forgets it, as its working picture is unprocessed).
  bool CompareWithPriorCrop(Rect visibleRect) const override {
    return applied_rect_ && *applied_rect_ == visibleRect;
  }
  bool GeneralCropChanged() const override { return engine_.GeneralCropChanged(); }
  bool BrushesChanged() const override { return engine_.Brushes().BrushesChanged(); }
  bool FullSizePending() const override { return engine_.FullSizePending(); }
  std::filesystem::path EffectsFolder() const override { return engine_.EffectsFolder(); }

  void PrepairImage(const std::filesystem::path& fileName) override {
    applied_rect_.reset();
    prepared_rect_.reset();
    engine_.PrepairImage(fileName);
  }
  void PrepairImage(const Bitmap& part, int fullHeight, int fullWidth, Rect visibleRect) override {
    applied_rect_.reset();
    prepared_rect_.reset();
    engine_.PrepairImage(part, fullHeight, fullWidth);
    if (whole_) {
      engine_.PlacePart({visibleRect.left, visibleRect.top}, whole_->GrainSeed());
      // Both views measure their tones against the same reference: the whole picture's.
      if (take_whole_tones_) engine_.ForceToneReference(whole_->GetToneReference());
    }
    take_whole_tones_ = false;
    prepared_rect_ = visibleRect;
  }
  // A part engine takes the whole picture's tone reference at that preparation.
  void PrepareOnNextRun() override {
    applied_rect_.reset();
    take_whole_tones_ = true;
  }
  TLomoProcessorParamsV2 ApplyEffects(const TLomoProcessorParamsV2& params) override {
    applied_rect_.reset();
    TLomoProcessorParamsV2 applied = engine_.ApplyEffects(params);
    applied_rect_ = prepared_rect_;
    return applied;
  }

  const Bitmap& BitmapWithEffects() const override { return engine_.BitmapWithEffects(); }
  const Bitmap& BitmapWithBlackAndWhitePixelsMarked() override {
    return engine_.Views().BitmapWithBlackAndWhitePixelsMarked();
  }
  const Bitmap& FullBitmapBeforeEffects() const override { return engine_.FullBitmapBeforeEffects(); }
  TPoint GetImageFullSize() const override { return engine_.GetImageFullSize(); }

  TLomoProcessor& Engine() { return engine_; }

 private:
  TLomoProcessor& engine_;
  const TLomoProcessor* whole_ = nullptr;
  std::optional<Rect> prepared_rect_;
  std::optional<Rect> applied_rect_;
  bool take_whole_tones_ = false;
};

}  // namespace quintaro
