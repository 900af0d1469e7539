#pragma once
// An engine for the refresh loop's tests: it records what it was asked (with the thread
// that asked), can hold an application until the test lets it go, and returns pictures that
// tell which record made them (first byte = the record's Brightness; 0 = the unprocessed
// picture of a fresh preparation).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "editor/preview/preview_engine.h"

namespace quintaro::testing_support {

// What the fake engine writes back into a record that asks for quatro, as the real one
// writes the quatro shift.
inline constexpr double kAppliedMark = 0.5;

// A picture that tells which record it came from.
inline Bitmap MarkedPicture(int value, int width = 8, int height = 6) {
  Bitmap picture(width, height);
  picture.Row(0)[0] = static_cast<std::uint8_t>(value);
  return picture;
}
inline int MarkOf(const Bitmap& picture) { return picture.Empty() ? -1 : picture.Row(0)[0]; }

class FakePreviewEngine : public TPreviewEngine {
 public:
  struct TPrepared {
    std::filesystem::path file;  // empty for a part
    Bitmap part;
    int fullHeight = 0, fullWidth = 0;
    Rect rect;
  };

  // --- what the test sets ---

  // The next application waits until Release (or until `releaseWhen` says so).
  void HoldNextApply(std::function<bool()> releaseWhen = {}) {
    std::lock_guard<std::mutex> guard(lock_);
    hold_ = true;
    release_when_ = std::move(releaseWhen);
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      hold_ = false;
    }
    changed_.notify_all();
  }
  // An application is waiting to be released.
  bool Holding() const {
    std::lock_guard<std::mutex> guard(lock_);
    return holding_;
  }
  void FailApplyWith(std::string message) {
    std::lock_guard<std::mutex> guard(lock_);
    fail_apply_ = std::move(message);
  }
  void FailPrepareWith(std::string message) {
    std::lock_guard<std::mutex> guard(lock_);
    fail_prepare_ = std::move(message);
  }
  void SetBrushesChanged(bool changed) {
    std::lock_guard<std::mutex> guard(lock_);
    brushes_changed_ = changed;
  }
  void SetFull(Bitmap full) { full_ = std::move(full); }

  // --- what the test reads ---

  std::vector<TLomoProcessorParamsV2> Applied() const {
    std::lock_guard<std::mutex> guard(lock_);
    return applied_;
  }
  std::vector<TPrepared> Prepared() const {
    std::lock_guard<std::mutex> guard(lock_);
    return prepared_;
  }
  int Calls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(applied_.size() + prepared_.size());
  }
  std::vector<std::thread::id> ApplyThreads() const {
    std::lock_guard<std::mutex> guard(lock_);
    return apply_threads_;
  }
  // Called (under no lock) with the name of each engine step, on the thread that takes it.
  std::function<void(const std::string&)> OnStep;

  // --- the engine ---

  bool CompareWithPriorParams(const TLomoProcessorParamsV2& params) const override {
    std::lock_guard<std::mutex> guard(lock_);
    return prior_ && *prior_ == params;
  }
  bool CompareWithPriorCrop(Rect visibleRect) const override {
    std::lock_guard<std::mutex> guard(lock_);
    return prior_rect_ && *prior_rect_ == visibleRect;
  }
  bool GeneralCropChanged() const override { return false; }
  bool BrushesChanged() const override {
    std::lock_guard<std::mutex> guard(lock_);
    return brushes_changed_;
  }

  void PrepairImage(const std::filesystem::path& fileName) override {
    Step("prepare " + fileName.filename().string());
    std::lock_guard<std::mutex> guard(lock_);
    if (fail_prepare_) {
      const std::string message = *fail_prepare_;
      fail_prepare_.reset();
      throw ImageError(message);
    }
    prepared_.push_back({fileName, {}, 0, 0, {}});
    prepared_rect_.reset();
    prior_rect_.reset();
    result_ = MarkedPicture(0);  // a fresh preparation holds the unprocessed picture
  }
  void PrepairImage(const Bitmap& part, int fullHeight, int fullWidth, Rect visibleRect) override {
    Step("prepare part");
    std::lock_guard<std::mutex> guard(lock_);
    prepared_.push_back({{}, part, fullHeight, fullWidth, visibleRect});
    prepared_rect_ = visibleRect;
    prior_rect_.reset();
  }
  TLomoProcessorParamsV2 ApplyEffects(const TLomoProcessorParamsV2& params) override {
    Step("apply " + std::to_string(params.Brightness));
    std::unique_lock<std::mutex> guard(lock_);
    applied_.push_back(params);
    apply_threads_.push_back(std::this_thread::get_id());
    if (hold_) {
      holding_ = true;
      while (hold_ && !(release_when_ && release_when_())) changed_.wait_for(guard, std::chrono::milliseconds(1));
      hold_ = false;
      holding_ = false;
    }
    if (fail_apply_) {
      const std::string message = *fail_apply_;
      fail_apply_.reset();
      throw std::runtime_error(message);
    }
    prior_ = params;
    prior_rect_ = prepared_rect_;
    result_ = MarkedPicture(params.Brightness);
    TLomoProcessorParamsV2 applied = params;
    if (params.ApplyQuatro) applied.QuatroOneShift = kAppliedMark;
    return applied;
  }

  const Bitmap& BitmapWithEffects() const override { return result_; }
  const Bitmap& BitmapWithBlackAndWhitePixelsMarked() override {
    marked_ = result_.Empty() ? Bitmap() : MarkedPicture(200);
    return marked_;
  }
  const Bitmap& FullBitmapBeforeEffects() const override { return full_; }
  TPoint GetImageFullSize() const override { return {full_.Width(), full_.Height()}; }

 private:
  void Step(const std::string& name) {
    if (OnStep) OnStep(name);
  }

  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool hold_ = false, holding_ = false, brushes_changed_ = false;
  std::function<bool()> release_when_;
  std::optional<std::string> fail_apply_, fail_prepare_;
  std::optional<TLomoProcessorParamsV2> prior_;
  std::optional<Rect> prepared_rect_, prior_rect_;
  std::vector<TLomoProcessorParamsV2> applied_;
  std::vector<TPrepared> prepared_;
  std::vector<std::thread::id> apply_threads_;
  Bitmap result_, marked_, full_;
};

}  // namespace quintaro::testing_support
