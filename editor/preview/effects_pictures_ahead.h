#pragma once
// Decodes the effects pictures of the record the next preview run renders while the refresh
// timer still waits: random effects (or a picture chosen on a panel) name pictures no engine
// has read yet, and decoding them inside the run would hold up its result. The decoded
// pictures go to the process's shared store, where the run finds them (or waits for the
// decode in progress), so what the run renders does not change.
//
// One long-lived thread, started by the first request that names a picture; a request made
// while it decodes becomes the one decode that follows. Requests come from the UI thread.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/preview/coalescing_thread.h"
#include "engine/params_record.h"

namespace quintaro {

class TEffectsPicturesAhead {
 public:
  // An empty folder: requests do nothing.
  explicit TEffectsPicturesAhead(std::filesystem::path folder);
  // Stops and joins (a decode in progress ends first).
  ~TEffectsPicturesAhead();
  TEffectsPicturesAhead(const TEffectsPicturesAhead&) = delete;
  TEffectsPicturesAhead& operator=(const TEffectsPicturesAhead&) = delete;

  // The pictures `record` draws are decoded unless the last request named the same ones.
  void Request(const TLomoProcessorParamsV2& record);
  // A decode is in progress or waits.
  bool Busy() const { return thread_ && thread_->Busy(); }

 private:
  void Decode();

  const std::filesystem::path folder_;
  std::vector<std::string> requested_;  // UI thread
  std::mutex lock_;
  std::vector<std::string> waiting_;  // under lock_
  std::unique_ptr<TCoalescingThread> thread_;  // last: its thread uses everything above
};

}  // namespace quintaro
