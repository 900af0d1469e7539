// Opening a JPEG of 6, 24 or 48 megapixels (the argument) in the fitted view of a 1600 x 1000
// picture area: the screen engine's preparation from the file and its first application of
// an unedited record, as the preview worker runs them. One engine serves the run and each
// iteration opens the other of two files, as stepping through a folder does.
//
// First preview: the quick reduced decode (and the run that shows it) against libjpeg-turbo's
// 1/2-scale decode of the same bytes plus three copies of the preview bitmap, measured in the
// same run; the goal is at most 1.3 times that. "Whole" is the same opening from the whole
// decode, as it was before the quick preview.
// Full size ready: from the start of the opening until the whole picture is decoded beside
// the first preview, against one thread's whole decode of the same bytes (goal: 1.2 times);
// "settled" also takes it into the engine and renders the preview from it again.

#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/engine/bench_baseline.h"
#include "engine/lomo_processor.h"
#include "engine/source_decode.h"
#include "platform/codecs/codec_support.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBoxWidth = 1600, kBoxHeight = 1000;

// A camera-like 3:2 JPEG (gradients under noise, quality 92, 4:2:0, no restart markers).
struct Photo {
  fs::path file;
  fs::path other;  // the same bytes under another name: the next picture of a folder
  std::vector<unsigned char> bytes;
  int width = 0, height = 0;
};

const Photo& PhotoOf(int megapixels) {
  static std::map<int, Photo> photos;
  auto it = photos.find(megapixels);
  if (it != photos.end()) return it->second;
  Photo photo;
  photo.height = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 / 1.5)));
  photo.width = photo.height * 3 / 2;
  const Bitmap b = bench::CameraLikePicture(photo.width, photo.height);
  photo.file = bench::Folder().path() / ("open" + std::to_string(megapixels) + ".jpg");
  SaveOptions options;
  options.jpegQuality = 92;
  SaveImageFile(b, photo.file, options);
  photo.other = bench::Folder().path() / ("open" + std::to_string(megapixels) + "b.jpg");
  fs::copy_file(photo.file, photo.other, fs::copy_options::overwrite_existing);
  std::ifstream in(photo.file, std::ios::binary);
  photo.bytes.assign(std::istreambuf_iterator<char>(in), {});
  return photos.emplace(megapixels, std::move(photo)).first->second;
}

// The preview's height in the picture area.
int PreviewHeight(const Photo& photo) {
  return std::min(kBoxHeight, static_cast<int>(std::lround(static_cast<double>(kBoxWidth) * photo.height / photo.width)));
}

// libjpeg-turbo's decode of the bytes at scale num/8 into one BGR buffer.
std::size_t LibjpegDecode(const Photo& photo, int num, std::vector<unsigned char>& out) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, photo.bytes.data(), static_cast<unsigned long>(photo.bytes.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  d.scale_num = static_cast<unsigned>(num);
  d.scale_denom = 8;
  jpeg_start_decompress(&d);
  const std::size_t stride = std::size_t{d.output_width} * 3;
  out.resize(stride * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.data() + stride * d.output_scanline;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out.size();
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The baselines, measured in every iteration just before what they are compared with, so a
// machine whose load changes during the run still gives a fair ratio.
double HalfScaleDecodePlusThreeCopies(const Photo& photo) {
  const int height = PreviewHeight(photo);
  const int width = static_cast<int>(std::lround(static_cast<double>(photo.width) * height / photo.height));
  static Bitmap preview;
  if (preview.Width() != width || preview.Height() != height) preview = Bitmap(width, height);
  std::vector<unsigned char> out;
  const auto t0 = Clock::now();
  LibjpegDecode(photo, 4, out);
  for (int c = 0; c < 3; ++c) {
    Bitmap copy = Bitmap::Uninitialized(preview.Width(), preview.Height(), preview.Format());
    std::memcpy(copy.Data(), preview.Data(), preview.SizeBytes());
    benchmark::DoNotOptimize(copy.Data());
  }
  return Seconds(t0);
}

double WholeDecodeOneThread(const Photo& photo) {
  std::vector<unsigned char> out;
  const auto t0 = Clock::now();
  LibjpegDecode(photo, 8, out);
  return Seconds(t0);
}

void Report(benchmark::State& state, double total, double baseline, const char* ratioName, const char* baseName) {
  const double n = static_cast<double>(state.iterations());
  state.counters[ratioName] = total / baseline;
  state.counters[baseName] = baseline / n * 1e3;
  state.counters["ms"] = total / n * 1e3;
}

// One engine for the run, as the editor's: each iteration opens the other file. Timed until
// the first preview is computed, or with `settle` until the preview from the whole picture is
// (the settled screen; the whole opening of before reaches it with its first preview). A
// first preview's pending whole decode is waited for outside the timing.
void Open(benchmark::State& state, bool quick, bool settle) {
  const Photo& photo = PhotoOf(static_cast<int>(state.range(0)));
  const TLomoProcessorParamsV2 record = NeutralParams();
  double total = 0, baseline = 0;
  TLomoProcessor engine;
  engine.SetReducedFirstPreview(quick);
  engine.SetResultImageHeight(PreviewHeight(photo));
  bool second = false;
  for (auto _ : state) {
    const fs::path& file = (second = !second) ? photo.other : photo.file;
    baseline += settle ? WholeDecodeOneThread(photo) : HalfScaleDecodePlusThreeCopies(photo);
    const auto t0 = Clock::now();
    engine.PrepairImage(file);
    engine.ApplyEffects(record);
    if (settle && engine.FullSizePending()) {
      engine.PrepairImage(file);
      engine.ApplyEffects(record);
    }
    const double seconds = Seconds(t0);
    benchmark::DoNotOptimize(engine.BitmapWithEffects().Data());
    state.SetIterationTime(seconds);
    total += seconds;
    if (engine.FullSizePending()) engine.PrepairImage(file);
  }
  if (settle)
    Report(state, total, baseline, "x_whole_one_thread", "whole_one_thread_ms");
  else
    Report(state, total, baseline, "x_half_plus_3_copies", "half_plus_3_copies_ms");
}

void BM_OpenFirstPreviewQuick(benchmark::State& state) { Open(state, true, false); }
void BM_OpenFirstPreviewWhole(benchmark::State& state) { Open(state, false, false); }
void BM_OpenSettledQuick(benchmark::State& state) { Open(state, true, true); }
void BM_OpenSettledWhole(benchmark::State& state) { Open(state, false, true); }

// Until the whole picture is decoded beside the quick first preview (the preparation and
// the application of the reduced picture on this thread meanwhile).
void BM_OpenFullSizeReady(benchmark::State& state) {
  const Photo& photo = PhotoOf(static_cast<int>(state.range(0)));
  const TLomoProcessorParamsV2 record = NeutralParams();
  double total = 0, baseline = 0;
  TLomoProcessor engine;
  engine.SetResultImageHeight(PreviewHeight(photo));
  for (auto _ : state) {
    baseline += WholeDecodeOneThread(photo);
    const auto t0 = Clock::now();
    std::optional<TTwoStepSource> source = StartTwoStepSource(photo.file, PreviewHeight(photo));
    if (!source) {
      state.SkipWithError("no reduced decode");
      return;
    }
    engine.PrepairImage(source->reduced);
    engine.ApplyEffects(record);
    const Bitmap whole = source->full.get();
    const double seconds = Seconds(t0);
    benchmark::DoNotOptimize(whole.Data());
    state.SetIterationTime(seconds);
    total += seconds;
  }
  Report(state, total, baseline, "x_whole_one_thread", "whole_one_thread_ms");
}


#define OPEN_BENCH(name) \
  BENCHMARK(name)->Arg(6)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0)

OPEN_BENCH(BM_OpenFirstPreviewQuick);
OPEN_BENCH(BM_OpenFirstPreviewWhole);
OPEN_BENCH(BM_OpenFullSizeReady);
OPEN_BENCH(BM_OpenSettledQuick);
OPEN_BENCH(BM_OpenSettledWhole);

}  // namespace
}  // namespace quintaro
