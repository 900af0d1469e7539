#pragma once
// Pictures and timing helpers shared by the platform benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::bench {

// A colour picture of smooth gradients with noise on top, so that neither the
// resamplers nor the histogram meet only a few levels.
inline Bitmap NoisyPicture(int width, int height, PixelFormat format = PixelFormat::Bgr24) {
  Bitmap b = Bitmap::Uninitialized(width, height, format);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (std::size_t i = 0; i < b.Stride(); ++i) {
      state = state * 134775813u + 1u;
      const int x = static_cast<int>(i / b.Channels());
      p[i] = static_cast<std::uint8_t>((x * 255 / width + y * 255 / height) / 2 +
                                       static_cast<int>(state >> 28) - 8);
    }
  }
  return b;
}

// Processor time of the whole process so far, in seconds (all threads).
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Median wall time in seconds of each of `work` over `rounds` rounds. The candidates take
// turns within each round, so a busy spell of the machine hits all of them alike. Each
// turn first makes `warmup` untimed calls, then `block` timed ones: on a virtual machine
// threads that slept through the other candidates' turns need a few calls to run at full
// speed again, and that start-up is not what is measured.
inline std::vector<double> InterleavedMedianSeconds(int rounds,
                                                    const std::vector<std::function<void()>>& work,
                                                    int block = 1, int warmup = 0) {
  std::vector<std::vector<double>> times(work.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t i = 0; i < work.size(); ++i) {
      for (int w = 0; w < warmup; ++w) work[i]();
      for (int b = 0; b < block; ++b) {
        const auto start = std::chrono::steady_clock::now();
        work[i]();
        times[i].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    }
  std::vector<double> medians;
  for (auto& t : times) {
    std::sort(t.begin(), t.end());
    medians.push_back(t[t.size() / 2]);
  }
  return medians;
}

}  // namespace quintaro::bench
