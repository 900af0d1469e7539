#pragma once
// The one place that splits work over threads. Each band runs on a thread of its
// own; the caller waits for all of them. An exception in a band is caught inside
// the band and rethrown on the waiting thread once every band has finished, so a
// failed band is never reported as success and no exception crosses a thread.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/bands.h"

namespace quintaro {

// Runs work(band) for band = 0..count-1 in parallel (count 1 runs inline).
void RunBands(int count, const std::function<void(int band)>& work);

// Runs work(rows) over the eight stage bands of a picture `height` rows high;
// empty bands are skipped.
void RunStageBands(int height, const std::function<void(RowRange rows)>& work);

// Runs work(begin, end) over the items 0..count-1 in chunks of `chunk` items, on the calling
// thread and on up to `helpers` workers, each taking the next chunk as it comes free. Returns
// once every chunk is done, without waiting for a worker that found none left: on a busy
// machine a worker may start late, and the caller does its work meanwhile. Rethrows the first
// failure once every chunk has ended. Inside a band, or with no helpers, runs inline.
void RunChunks(int count, int chunk, int helpers, const std::function<void(int begin, int end)>& work);
// RunChunks with a worker for every further processor this process may use, in about
// `chunksPerProcessor` chunks a processor, so a thread that is late finds fewer left.
void RunChunksOnEveryProcessor(int count, int chunksPerProcessor, const std::function<void(int begin, int end)>& work);

// Runs every procedure at once and waits for all; rethrows the first failure.
void JoinAll(const std::vector<std::function<void()>>& procedures);

// Runs `aside` on a worker while the caller runs `main` as it would alone (free to split its
// own work over bands), and waits for both; rethrows main's failure, else aside's.
void RunBeside(const std::function<void()>& aside, const std::function<void()>& main);
// The same with each of `asides` on a worker of its own; rethrows main's failure, else the
// first aside's in their order.
void RunBeside(const std::vector<std::function<void()>>& asides, const std::function<void()>& main);
// Whether the calling thread runs a band of RunBands (then it should not split again).
bool RunningInBand();

// memcpy of a large block split over the band runner (inline when small or inside a band).
void CopyBytes(void* target, const void* source, std::size_t bytes);

// Writes every page of a large block whose contents are undefined (fresh from the system),
// split over the band runner, so the kernel clears its pages on many threads and not on the
// one that fills it in order (a decoder). Nothing is done for a small block or inside a band,
// where the filler's own faults cost little or overlap its siblings' work.
void TouchPages(void* block, std::size_t bytes);

// Logical processors this process may run on (its CPU affinity), at least 1: the band
// count of the operations free to choose their own split.
int LogicalProcessorCount();

}  // namespace quintaro
