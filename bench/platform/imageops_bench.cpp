// Speed of the image operations, each as a ratio to one plain memcpy of the same
// bitmap measured in the same run (counter "x_memcpy"). The copy is single-threaded;
// the operations use the band runner as they do in the program.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "platform/bitmap.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/gaussian_blur.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/unsharp_mask.h"

namespace quintaro {
namespace {


Bitmap Noise(int w, int h, PixelFormat format = PixelFormat::Bgr24) {
  Bitmap b = Bitmap::Uninitialized(w, h, format);
  std::uint32_t x = 12345;
  std::uint8_t* p = b.Data();
  for (std::size_t i = 0; i < b.SizeBytes(); ++i) {
    x = x * 134775813u + 1u;
    p[i] = static_cast<std::uint8_t>(x >> 24);
  }
  return b;
}

// Third argument the radius; a fourth argument 1 runs on the calling thread only (a figure
// that a busy machine disturbs less).
void BM_GaussianBlur(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const double r = static_cast<double>(state.range(2));
  const RowThreads threads = state.range(3) != 0 ? RowThreads::CallingThread : RowThreads::BandRunner;
  const Bitmap source = Noise(w, h);
  Bitmap work = source;
  bench::MeasureAgainstMemcpy(state, source.SizeBytes(),
                             [&] { GaussianBlur(work, r, threads); });
  state.SetLabel(threads == RowThreads::CallingThread ? "one thread" : "band runner");
}
BENCHMARK(BM_GaussianBlur)->Args({6000, 4000, 20, 0})->Args({6000, 4000, 20, 1})->Args({1620, 1080, 3, 0})
    ->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnsharpMask(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Bitmap source = Noise(w, h);
  Bitmap work = source;
  bench::MeasureAgainstMemcpy(state, source.SizeBytes(),
                             [&] { UnsharpMask(work, UnsharpMaskParams{16, 0.4, 0.05}); });
}
BENCHMARK(BM_UnsharpMask)->Args({6000, 4000})->Args({1620, 1080})->UseManualTime()->Unit(benchmark::kMillisecond);

// Each blend code, a 1620 x 1080 layer over a picture of that size at transparency 200 and
// 255 (the flashes merge at any transparency, the grain and the border at 255).
void BM_BlendCode(benchmark::State& state) {
  const int code = static_cast<int>(state.range(0));
  const int transparency = static_cast<int>(state.range(1));
  const Bitmap below = Noise(1620, 1080);
  Bitmap above = Noise(1620, 1080);
  for (std::size_t i = 0; i < above.SizeBytes(); ++i) above.Data()[i] ^= 0x5A;
  Bitmap work = below;
  bench::MeasureAgainstMemcpy(state, below.SizeBytes(), [&] { MergeLayerInto(work, above, 0, 0, transparency, code); });
  state.SetLabel(BlendModeForCode(code).name);
}
void BlendCodes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"code", "transparency"});
  for (const BlendModeEntry& e : BlendModes())
    for (int transparency : {200, 255}) b->Args({e.Code(), transparency});
}
BENCHMARK(BM_BlendCode)->Apply(BlendCodes)->UseManualTime()->Unit(benchmark::kMillisecond);

// The layer merge over 6000 x 4000: normal at transparency 128, without and with an alpha plane.
void BM_LayerMerge(benchmark::State& state) {
  const bool alpha = state.range(0) != 0;
  const Bitmap below = Noise(6000, 4000);
  Bitmap above = Noise(6000, 4000);
  if (alpha) {
    above.EnsureAlpha();
    for (int y = 0; y < above.Height(); ++y)
      for (int x = 0; x < above.Width(); ++x) above.AlphaRow(y)[x] = static_cast<std::uint8_t>(x + y);
  }
  Bitmap work = below;
  bench::MeasureAgainstMemcpy(state, below.SizeBytes(), [&] { MergeLayerInto(work, above, 0, 0, 128, 0); });
  state.SetLabel(alpha ? "with alpha plane" : "no alpha plane");
}
BENCHMARK(BM_LayerMerge)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro
