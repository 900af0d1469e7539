#pragma once
// The stage workers: one per-pixel step of the engine split over the eight stage bands
// (platform/bands.h StageBandRows), one thread per band. Each band sets its done flag when
// its routine ends, also when it failed; the caller returns once all eight flags are set and
// then rethrows the first failure, so a failed band is never taken for a finished picture.

#include <array>
#include <atomic>
#include <functional>

#include "platform/bands.h"

namespace quintaro {

// Flag q - 1 belongs to band q.
using QuarterFlags = std::array<std::atomic<bool>, kStageBands>;

void ResetQuarterFlags(QuarterFlags& flags);
bool AllQuartersDone(const QuarterFlags& flags);

// Runs routine(quarter) for quarter 1..8 at the same time. The routine finds its rows with
// StageBandRows(height, quarter); an empty band still runs (and sets its flag).
void RunStageWorkers(QuarterFlags& flags, const std::function<void(int quarter)>& routine);

}  // namespace quintaro
