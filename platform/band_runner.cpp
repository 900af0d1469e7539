#include "platform/band_runner.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quintaro {

void RunBands(int count, const std::function<void(int band)>& work) {
  if (count <= 0) return;
  if (count == 1) {
    work(0);
    return;
  }
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto guarded = [&](int band) {
    try {
      work(band);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  try {
    for (int band = 1; band < count; ++band) threads.emplace_back(guarded, band);
  } catch (...) {
    // Could not start a thread: run the remaining bands here.
    for (int band = static_cast<int>(threads.size()) + 1; band < count; ++band) guarded(band);
  }
  guarded(0);
  for (auto& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

void RunStageBands(int height, const std::function<void(RowRange rows)>& work) {
  std::vector<RowRange> bands;
  for (int q = 1; q <= kStageBands; ++q) {
    const RowRange rows = StageBandRows(height, q);
    if (!rows.Empty()) bands.push_back(rows);
  }
  RunBands(static_cast<int>(bands.size()), [&](int i) { work(bands[i]); });
}

void JoinAll(const std::vector<std::function<void()>>& procedures) {
  RunBands(static_cast<int>(procedures.size()), [&](int i) {
    if (procedures[i]) procedures[i]();
  });
}

int LogicalProcessorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace quintaro
