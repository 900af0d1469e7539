/*
 * Runs one routine per band and records each band's end in its flag, clearing all flags before any
 * band starts.
 */
#include "engine/stage_workers.h"

#include "platform/band_runner.h"

namespace quintaro {

void ResetQuarterFlags(QuarterFlags& flags) {
  for (auto& flag : flags) flag.store(false, std::memory_order_relaxed);
}

bool AllQuartersDone(const QuarterFlags& flags) {
  for (const auto& flag : flags)
    if (!flag.load(std::memory_order_acquire)) return false;
  return true;
}

void RunStageWorkers(QuarterFlags& flags, const std::function<void(int quarter)>& routine) {
  ResetQuarterFlags(flags);
  // RunBands waits for every band and rethrows the first failure afterwards.
  RunBands(kStageBands, [&](int band) {
    // The destructor sets the flag on a throw as well; its release store pairs with the acquire
    // load in AllQuartersDone.
    struct SetDone {
      std::atomic<bool>& flag;
      ~SetDone() { flag.store(true, std::memory_order_release); }
    } done{flags[band]};
    routine(band + 1);
  });
}

}  // namespace quintaro
