/*
 * Passes lists of picture names from the UI thread to a worker: Request stores the newest list in
 * waiting_, replacing one not yet taken, and Decode swaps it out and decodes without the lock.
 */
#include "editor/preview/effects_pictures_ahead.h"

#include <utility>

#include "engine/film/overlay_pictures.h"
#include "engine/stages/general_effects_pictures.h"

namespace quintaro {

TEffectsPicturesAhead::TEffectsPicturesAhead(std::filesystem::path folder) : folder_(std::move(folder)) {}

TEffectsPicturesAhead::~TEffectsPicturesAhead() {
  if (thread_) thread_->StopAndJoin();
}

void TEffectsPicturesAhead::Request(const TLomoProcessorParamsV2& record) {
  if (folder_.empty()) return;
  std::vector<std::string> names = GeneralEffectsPictures(record);
  if (names == requested_) return;
  // Remembered even when empty, so a record without pictures in between lets the same names be
  // requested again.
  requested_ = names;
  if (names.empty()) return;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    waiting_ = std::move(names);
  }
  if (!thread_) thread_ = std::make_unique<TCoalescingThread>("Effects pictures", [this] { Decode(); });
  thread_->Request();
}

void TEffectsPicturesAhead::Decode() {
  std::vector<std::string> names;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    names.swap(waiting_);
  }
  DecodeEffectsPictures(folder_, names);
}

}  // namespace quintaro
