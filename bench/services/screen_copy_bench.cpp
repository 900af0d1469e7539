// Reopening a picture whose screen-sized copy is cached: only the small cached JPEG is
// decoded (with the description and the picture's header read), against decoding the
// camera-sized source with libjpeg-turbo, timed in turn in the same run. The counter
// `ratio` is reopen / turbo decode (goal: at most 0.1). BM_FirstOpen makes the copy from
// the source each time, for scale. BM_ReopenEdited reopens a cropped picture whose prepared
// copy and its screen-sized image are made (the image read back), against the same decode;
// BM_ReopenEditedMakingItsImage makes that image each time (a new window size, say);
// BM_TurnEdited turns and crops the picture anew each time, as a quarter turn in the editor
// does: the prepared copy made, then its screen-sized image, and the screen copy of the whole
// turned picture from the same decode; BM_TurnEditedPng does the same to a PNG of that size
// (its copy a PNG too). BM_TurnEditedWithAQuickCopy makes that copy from a
// reduced decode of its own first instead (the stand-in an opening without a decode shows).

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/engine/bench_baseline.h"
#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/log.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/screen_copies.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// A full-screen window's picture area.
constexpr TScreenBox kBox{1619, 1025};

Bitmap TurboDecode(const std::string& file) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d);
  Bitmap out = Bitmap::Uninitialized(static_cast<int>(d.output_width), static_cast<int>(d.output_height));
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[1] = {out.Row(static_cast<int>(d.output_scanline))};
    jpeg_read_scanlines(&d, rows, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

const fs::path& CachedPicture() {
  static const fs::path picture = [] {
    SetLogSink([](const std::string&) {});  // the loading steps are the editor's log
    const fs::path path = bench::CameraJpeg();
    Bitmap screen;
    RememberOriginalResized(screen, path, 0, kBox);  // writes the cache
    return path;
  }();
  return picture;
}

// Each iteration times `reopen()` and then libjpeg-turbo's decode of the picture's bytes.
template <typename Reopen>
void TimeAgainstTurbo(benchmark::State& state, const fs::path& picture, Reopen reopen) {
  using Clock = std::chrono::steady_clock;
  double reopened = 0, turbo = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    reopen();
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(TurboDecode(ReadWholeFile(picture)));
    const auto t2 = Clock::now();
    reopened += std::chrono::duration<double>(t1 - t0).count();
    turbo += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = reopened / turbo;
  state.counters["reopen_ms"] = 1000 * reopened / static_cast<double>(state.iterations());
  state.counters["turbo_ms"] = 1000 * turbo / static_cast<double>(state.iterations());
}

void BM_ReopenRatioToTurbo(benchmark::State& state) {
  const fs::path& picture = CachedPicture();
  Bitmap screen;
  TimeAgainstTurbo(state, picture, [&] {
    if (!RememberOriginalResized(screen, picture, 0, kBox)) state.SkipWithError("the cache was not used");
    benchmark::DoNotOptimize(screen.Data());
  });
}
BENCHMARK(BM_ReopenRatioToTurbo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FirstOpen(benchmark::State& state) {
  const fs::path& picture = CachedPicture();
  Bitmap screen;
  for (auto _ : state) {
    fs::remove(ScreenCopyDescriptionFileName(picture));
    RememberOriginalResized(screen, picture, 0, kBox);
    benchmark::DoNotOptimize(screen.Data());
  }
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond);

// How each iteration opens the cropped picture again: with its screen image read back, with
// that image made again (a new window size, say), or after a quarter turn.
enum class EditedOpening { ReadBack, ImageMadeAgain, Turned, TurnedWithAQuickCopy };

void TimeEditedOpening(benchmark::State& state, EditedOpening opening, const fs::path& picture = CachedPicture()) {
  TEditGeometry geometry;
  geometry.CropRectangle = PercentRect{10, 5, 90, 95};
  // A turn starts without a copy made beforehand, as its figures so far did: making one first
  // leaves the allocator placing the encoder's arrays elsewhere, 30-40 ms a turn slower here.
  const bool turned = opening == EditedOpening::Turned || opening == EditedOpening::TurnedWithAQuickCopy;
  if (!turned) EnsurePreparedCopy(picture, geometry);
  TimeAgainstTurbo(state, CachedPicture(), [&] {
    if (opening == EditedOpening::ImageMadeAgain) fs::remove(ScreenPreparedDescriptionFileName(picture));
    if (turned) geometry.OrientationCorectionAngle = (geometry.OrientationCorectionAngle + 90) % 360;
    if (opening == EditedOpening::TurnedWithAQuickCopy)
      benchmark::DoNotOptimize(QuickOriginalResized(picture, geometry.OrientationCorectionAngle, kBox).Data());
    benchmark::DoNotOptimize(
        PrepairRotatedRedEyeRemovedImage(picture, geometry, kBox, opening == EditedOpening::Turned).screenImage.Data());
  });
}

void BM_ReopenEdited(benchmark::State& state) { TimeEditedOpening(state, EditedOpening::ReadBack); }
BENCHMARK(BM_ReopenEdited)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReopenEditedMakingItsImage(benchmark::State& state) {
  TimeEditedOpening(state, EditedOpening::ImageMadeAgain);
}
BENCHMARK(BM_ReopenEditedMakingItsImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TurnEdited(benchmark::State& state) { TimeEditedOpening(state, EditedOpening::Turned); }
BENCHMARK(BM_TurnEdited)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same turn of a lossless picture: a PNG of the camera's size.
const fs::path& CameraPng() {
  static const fs::path picture = [] {
    const fs::path path = CachedPicture().parent_path() / "big24.png";
    SaveOptions options;
    options.pngCompressionLevel = 6;
    SaveImageFile(LoadImageFile(CachedPicture()), path, options);
    return path;
  }();
  return picture;
}

void BM_TurnEditedPng(benchmark::State& state) { TimeEditedOpening(state, EditedOpening::Turned, CameraPng()); }
BENCHMARK(BM_TurnEditedPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TurnEditedWithAQuickCopy(benchmark::State& state) {
  TimeEditedOpening(state, EditedOpening::TurnedWithAQuickCopy);
}
BENCHMARK(BM_TurnEditedWithAQuickCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace quintaro
