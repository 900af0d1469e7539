// The built-in JPEG decoder against libjpeg-turbo on the same data, one thread each.
// Pictures: chelsea.jpg upscaled (bilinear) with noise added so that it decodes like a
// camera file, saved as baseline 4:2:0 at quality 92: 6000x4000 (about 8 MB) and 1620x1080.
// BM_RatioToTurbo times both decoders in turn on every iteration and reports
// ours / libjpeg-turbo as the counter `ratio` (goal: at most 1.5).
// BM_SplitToSerial times the program's libjpeg decode of a file split over several
// decompressors and in one, in turn, and reports split / serial as `ratio` (with the CPU
// time of both: the split pays for skipping rows with CPU time of other threads). Its third
// file is the big picture written as the program writes its working copies: quality 95,
// a restart marker before every MCU row, so that the split decodes nothing twice.

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench/platform/bench_pictures.h"
#include "engine/jpeg/jpeg_decoder.h"
#include "platform/bitmap.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bitmap TurboDecode(const Bytes& file) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d);
  Bitmap out = Bitmap::Uninitialized(static_cast<int>(d.output_width),
                                     static_cast<int>(d.output_height));
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[1] = {out.Row(static_cast<int>(d.output_scanline))};
    jpeg_read_scanlines(&d, rows, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

Bytes TurboEncode(const Bitmap& picture, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(picture.Width());
  c.image_height = static_cast<JDIMENSION>(picture.Height());
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);  // defaults: 4:2:0, baseline
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < picture.Height(); ++y) {
    JSAMPROW rows[1] = {const_cast<std::uint8_t*>(picture.Row(y))};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The photograph, or (where the test pictures are not at hand) a smooth picture of
// the same size made of gradients.
Bitmap SourcePicture() {
  std::ifstream in(QUINTARO_TESTDATA_DIR "/chelsea.jpg", std::ios::binary);
  if (in) return TurboDecode(Bytes(std::istreambuf_iterator<char>(in), {}));
  std::fprintf(stderr, "chelsea.jpg not found: using a made-up picture\n");
  Bitmap b(451, 300);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = ToByteRange(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
      p[1] = ToByteRange(255.0 * y / b.Height());
      p[2] = ToByteRange(255.0 * x / b.Width());
    }
  return b;
}

// Bilinear upscale of the photograph plus noise (sum of four uniforms: near Gaussian,
// sigma about 9 levels).
Bitmap NoisyUpscale(const Bitmap& src, int width, int height) {
  Bitmap out = Bitmap::Uninitialized(width, height);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto noise = [&state] {
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      sum += static_cast<int>(state >> 58);  // 0..63
    }
    return (sum - 126) * 0.25;
  };
  for (int y = 0; y < height; ++y) {
    const double sy = (y + 0.5) * src.Height() / height - 0.5;
    const int y0 = std::max(0, static_cast<int>(std::floor(sy)));
    const int y1 = std::min(src.Height() - 1, y0 + 1);
    const double fy = std::clamp(sy - y0, 0.0, 1.0);
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < width; ++x) {
      const double sx = (x + 0.5) * src.Width() / width - 0.5;
      const int x0 = std::max(0, static_cast<int>(std::floor(sx)));
      const int x1 = std::min(src.Width() - 1, x0 + 1);
      const double fx = std::clamp(sx - x0, 0.0, 1.0);
      for (int k = 0; k < 3; ++k) {
        const double top = src.Row(y0)[3 * x0 + k] * (1 - fx) + src.Row(y0)[3 * x1 + k] * fx;
        const double bottom = src.Row(y1)[3 * x0 + k] * (1 - fx) + src.Row(y1)[3 * x1 + k] * fx;
        row[3 * x + k] = ToByteRange(top * (1 - fy) + bottom * fy + noise());
      }
    }
  }
  return out;
}

Bytes WithRestarts(const Bitmap& picture) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "quintaro_bench_restarts.jpg";
  EncodeJpeg(picture, file, 95, {}, file, 0, true);
  std::ifstream in(file, std::ios::binary);
  Bytes bytes(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(file);
  return bytes;
}

const Bytes& TestFile(int which) {
  static const std::array<Bytes, 3> files = [] {
    const Bitmap photo = SourcePicture();
    const Bitmap large = NoisyUpscale(photo, 6000, 4000);
    Bytes big = TurboEncode(large, 92);
    Bytes small = TurboEncode(NoisyUpscale(photo, 1620, 1080), 92);
    Bytes restarts = WithRestarts(large);
    std::fprintf(stderr, "test files: 6000x4000 %zu bytes, 1620x1080 %zu bytes, with restarts %zu bytes\n",
                 big.size(), small.size(), restarts.size());
    return std::array<Bytes, 3>{std::move(big), std::move(small), std::move(restarts)};
  }();
  return files[which];
}

void SetLabel(benchmark::State& state, int which) {
  static const char* const kLabels[] = {"6000x4000 4:2:0", "1620x1080 4:2:0", "6000x4000 4:2:0 restarts"};
  state.SetLabel(kLabels[which]);
  state.counters["MP/s"] = benchmark::Counter(
      which == 1 ? 1620.0 * 1080 / 1e6 : 24.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Quintaro(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes& f = TestFile(which);
  const JpegCodePath path =
      state.range(1) == 0 ? JpegCodePath::Fastest : JpegCodePath::Portable;
  for (auto _ : state) {
    std::optional<Bitmap> b = DecodeJpegToBitmap(f.data(), f.size(), path);
    if (!b) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(b);
  }
  SetLabel(state, which);
}
BENCHMARK(BM_Quintaro)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"small", "portable"})
    ->Unit(benchmark::kMillisecond);

void BM_Turbo(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes& f = TestFile(which);
  for (auto _ : state) benchmark::DoNotOptimize(TurboDecode(f));
  SetLabel(state, which);
}
BENCHMARK(BM_Turbo)->Arg(0)->Arg(1)->ArgName("small")->Unit(benchmark::kMillisecond);

void BM_RatioToTurbo(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes& f = TestFile(which);
  using Clock = std::chrono::steady_clock;
  double ours = 0, turbo = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(DecodeJpegToBitmap(f.data(), f.size()));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(TurboDecode(f));
    auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    turbo += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = ours / turbo;
  SetLabel(state, which);
}
BENCHMARK(BM_RatioToTurbo)->Arg(0)->Arg(1)->ArgName("small")->Unit(benchmark::kMillisecond);

void BM_SplitToSerial(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes& f = TestFile(which);
  const ByteSpan bytes(f.data(), f.size());
  using Clock = std::chrono::steady_clock;
  double split = 0, serial = 0, splitCpu = 0, serialCpu = 0;
  for (auto _ : state) {
    const double c0 = bench::ProcessCpuSeconds();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(DecodeJpegWithSessions(bytes, "split", 0));
    auto t1 = Clock::now();
    const double c1 = bench::ProcessCpuSeconds();
    benchmark::DoNotOptimize(DecodeJpegWithSessions(bytes, "serial", 1));
    auto t2 = Clock::now();
    const double c2 = bench::ProcessCpuSeconds();
    split += std::chrono::duration<double>(t1 - t0).count();
    serial += std::chrono::duration<double>(t2 - t1).count();
    splitCpu += c1 - c0;
    serialCpu += c2 - c1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = split / serial;
  state.counters["split_ms"] = split / n * 1e3;
  state.counters["serial_ms"] = serial / n * 1e3;
  state.counters["split_cpu_ms"] = splitCpu / n * 1e3;
  state.counters["serial_cpu_ms"] = serialCpu / n * 1e3;
  SetLabel(state, which);
}
BENCHMARK(BM_SplitToSerial)->Arg(0)->Arg(2)->ArgName("file")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quintaro
