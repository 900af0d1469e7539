// Film effects at a 24-megapixel export size and a screen preview size, as ratios to one
// plain memcpy of the same bitmap in the same run: the vignette, one flash overlay (cold:
// read and scaled; warm: from the cache, as on every preview after the first), a scratches
// picture fitted from its decoded copy (its thin lines widened before it shrinks), the ghost
// and AddGrain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "bench_baseline.h"
#include "engine/film/flash.h"
#include "engine/film/ghost.h"
#include "engine/film/grain.h"
#include "engine/film/overlay_pictures.h"
#include "engine/film/scratches_dust_dirt.h"
#include "engine/film/vignette.h"
#include "platform/buffer_pool.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using bench::CachedPicture;
using bench::kSizes;
using bench::TimeAgainstMemcpy;

// An effects folder of this run's own with one 3000 x 2000 flash.
const fs::path& Effects() {
  static const fs::path folder = [] {
    const fs::path path = bench::Folder().path() / "effects";
    fs::create_directories(path);
    Bitmap flare(3000, 2000);
    for (int y = 0; y < flare.Height(); ++y) {
      std::uint8_t* p = flare.Row(y);
      for (int x = 0; x < flare.Width(); ++x, p += 3) {
        const double d = std::hypot(x - 600.0, y - 400.0) / 1500.0;
        const double glow = 255 * std::exp(-3 * d * d);
        p[0] = static_cast<std::uint8_t>(glow * 0.2);
        p[1] = static_cast<std::uint8_t>(glow * 0.6);
        p[2] = static_cast<std::uint8_t>(glow);
      }
    }
    SaveOptions options;
    options.jpegQuality = 92;
    SaveImageFile(flare, path / "orange1.JPG", options);
    // Scratches: thin bright lines on black, a pixel wide, a line every 37 columns and rows.
    Bitmap scratches(3000, 2000);
    for (int y = 0; y < scratches.Height(); ++y) {
      std::uint8_t* p = scratches.Row(y);
      for (int x = 0; x < scratches.Width(); ++x, p += 3)
        p[0] = p[1] = p[2] = (x % 37 == 0 || y % 37 == 0 || (x + y) % 211 == 0) ? 230 : 8;
    }
    SaveImageFile(scratches, path / "scratchdustdirt1.jpg", options);
    return path;
  }();
  return folder;
}

FilmGeometry GeometryOf(const Bitmap& image) {
  FilmGeometry g;
  g.resultWidth = g.preparedWidth = g.fullWidth = image.Width();
  g.resultHeight = g.preparedHeight = g.fullHeight = image.Height();
  return g;
}

void BM_Vignette(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  TimeAgainstMemcpy(state, source, [](Bitmap& image) { ApplyVignette(image, -180); });
}
BENCHMARK(BM_Vignette)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FlashCold(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  OverlayPictures pictures(Effects());
  TimeAgainstMemcpy(state, source, [&](Bitmap& image) {
    pictures.Clear();
    ApplyFlash(image, pictures, fcOrange, 1, 200, GeometryOf(image));
  });
}
BENCHMARK(BM_FlashCold)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FlashWarm(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  OverlayPictures pictures(Effects());
  Bitmap first = source;
  ApplyFlash(first, pictures, fcOrange, 1, 200, GeometryOf(first));
  TimeAgainstMemcpy(state, source, [&](Bitmap& image) {
    ApplyFlash(image, pictures, fcOrange, 1, 200, GeometryOf(image));
  });
}
BENCHMARK(BM_FlashWarm)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScratchesFit(benchmark::State& state) {
  const PooledPixelBuffers pooled;  // as inside an engine, which keeps the pool open
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  OverlayPictures pictures(Effects());
  LomoRandom random;
  Bitmap first = source;
  ApplyScratchesDustDirt(first, pictures, 1, GeometryOf(first), random, 1);  // decoded once
  TimeAgainstMemcpy(state, source, [&](Bitmap& image) {
    pictures.Clear();
    ApplyScratchesDustDirt(image, pictures, 1, GeometryOf(image), random, 1);
  });
}
BENCHMARK(BM_ScratchesFit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ghost(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  TimeAgainstMemcpy(state, source, [](Bitmap& image) { ApplyGhost(image, GeometryOf(image)); });
}
BENCHMARK(BM_Ghost)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddGrain(benchmark::State& state) {
  const Bitmap& source = CachedPicture(static_cast<int>(state.range(0)), PixelFormat::Bgr24);
  LomoRandom random;
  TimeAgainstMemcpy(state, source, [&](Bitmap& image) {
    random.Seed(123456);
    AddGrain(image, 32, random);
  });
}
BENCHMARK(BM_AddGrain)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quintaro
