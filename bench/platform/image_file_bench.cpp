// Loading a 24-megapixel 4:2:0 JPEG through LoadImageFile, against libjpeg-turbo decoding the
// same file into a buffer of its own. The target: within 1.1x (counter "ratio" of the
// interleaved benchmark, where both run in turn so machine noise hits them alike). A
// film-roll thumbnail of the same file (decoded reduced for a 150 x 150 box, or taken from
// the camera's Exif thumbnail when the file has one): at most 1/4 of libjpeg-turbo's full
// decode.

#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/bitmap_ops.h"
#include "platform/resample.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000, kHeight = 4000;

// The test file's name, unique to this run; the file is removed when the program ends.
struct BenchFile {
  fs::path path = fs::temp_directory_path() /
                  ("quintaro_bench_24mp_" + std::to_string(::getpid()) + ".jpg");
  ~BenchFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

// A camera-like file: a photograph enlarged to 6000 x 4000 with noise on top (a smooth
// enlargement alone decodes far too easily), saved at quality 92, 4:2:0; about 9 MB.
void WriteTestPicture(const fs::path& path) {
  const Bitmap photo = LoadImageFile(fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg");
  Bitmap big = Bitmap::Uninitialized(kWidth, kHeight);
  std::uint32_t state = 1;
  for (int y = 0; y < kHeight; ++y) {
    const double sy = (y + 0.5) * photo.Height() / kHeight - 0.5;
    const int y0 = std::max(0, static_cast<int>(sy)), y1 = std::min(photo.Height() - 1, y0 + 1);
    const double fy = std::clamp(sy - y0, 0.0, 1.0);
    std::uint8_t* out = big.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      const double sx = (x + 0.5) * photo.Width() / kWidth - 0.5;
      const int x0 = std::max(0, static_cast<int>(sx)), x1 = std::min(photo.Width() - 1, x0 + 1);
      const double fx = std::clamp(sx - x0, 0.0, 1.0);
      for (int c = 0; c < 3; ++c) {
        const double top = photo.Row(y0)[3 * x0 + c] * (1 - fx) + photo.Row(y0)[3 * x1 + c] * fx;
        const double bottom = photo.Row(y1)[3 * x0 + c] * (1 - fx) + photo.Row(y1)[3 * x1 + c] * fx;
        // Sum of four uniform draws: roughly Gaussian noise, sigma about 10 levels.
        int noise = 0;
        for (int k = 0; k < 4; ++k) {
          state = state * 134775813u + 1u;
          noise += static_cast<int>(state >> 27);
        }
        const double v = top * (1 - fy) + bottom * fy + (noise - 62) * 0.55;
        out[3 * x + c] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
      }
    }
  }
  SaveOptions options;
  options.jpegQuality = 92;
  SaveImageFile(big, path, options);
}

const fs::path& TestFile() {
  static const BenchFile file;
  static const bool written = (WriteTestPicture(file.path), true);
  (void)written;
  return file.path;
}

// libjpeg-turbo on its own: the file through its stdio source into a fresh buffer,
// allocated the way a bitmap is, so both sides pay the same for first-touching memory.
std::size_t DecodeWithLibjpeg(const fs::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, in);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = std::size_t{cinfo.output_width} * cinfo.output_components;
  PixelBuffer pixels(stride * cinfo.output_height);
  JSAMPROW rows[16];
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels.data() + stride * (first + i);
    jpeg_read_scanlines(&cinfo, rows, count);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(in);
  benchmark::DoNotOptimize(pixels.data());
  return stride * cinfo.output_height;
}

void BM_LibjpegTurboDecode24Mp(benchmark::State& state) {
  const fs::path& file = TestFile();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibjpeg(file));
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}
BENCHMARK(BM_LibjpegTurboDecode24Mp)->Unit(benchmark::kMillisecond);

void BM_LoadImageFile24Mp(benchmark::State& state) {
  const fs::path& file = TestFile();
  for (auto _ : state) {
    Bitmap b = LoadImageFile(file);
    benchmark::DoNotOptimize(b.Data());
  }
}
BENCHMARK(BM_LoadImageFile24Mp)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration; "ratio" is our total time over libjpeg-turbo's.
void BM_LoadImageFileVsLibjpeg24Mp(benchmark::State& state) {
  const fs::path& file = TestFile();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DecodeWithLibjpeg(file);
    const auto t1 = Clock::now();
    Bitmap b = LoadImageFile(file);
    benchmark::DoNotOptimize(b.Data());
    const auto t2 = Clock::now();
    theirs += t1 - t0;
    ours += t2 - t1;
  }
  state.counters["ratio"] = std::chrono::duration<double>(ours).count() /
                            std::chrono::duration<double>(theirs).count();
  state.counters["libjpeg_ms"] = std::chrono::duration<double, std::milli>(theirs).count() /
                                 static_cast<double>(state.iterations());
  state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() /
                              static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadImageFileVsLibjpeg24Mp)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same 24 MP picture with a camera's Exif block in front: a 160 x 120 thumbnail of it,
// black bars above and below as 3:2 cameras store them.
std::vector<std::uint8_t> CameraExifBlock(const fs::path& picture) {
  const Bitmap small = Resample(LoadImageFileForBox(picture, 160, 160), 160, 107, ResampleFilter::Linear, 1);
  const Bitmap boxed = ResizeCanvas(small, 160, 120, 0, 6, Rgb{0, 0, 0});
  const fs::path thumbnailFile = picture.string() + ".thumb.jpg";
  SaveImageFile(boxed, thumbnailFile);
  std::ifstream in(thumbnailFile, std::ios::binary);
  const std::vector<std::uint8_t> thumbnail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(thumbnailFile);
  // Little-endian TIFF: IFD0 with Orientation 1, IFD1 with Compression 6 and the
  // thumbnail's offset and length, then the thumbnail.
  std::vector<std::uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put16 = [&](unsigned v) { b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}); };
  const auto put32 = [&](unsigned v) { put16(v & 0xFFFF); put16(v >> 16); };
  const auto entry = [&](unsigned tag, unsigned type, unsigned value) {
    put16(tag);
    put16(type);
    put32(1);
    if (type == 3) { put16(value); put16(0); } else { put32(value); }
  };
  const unsigned ifd1 = 8 + 2 + 12 + 4, data = ifd1 + 2 + 3 * 12 + 4;
  put16(1);
  entry(0x0112, 3, 1);
  put32(ifd1);
  put16(3);
  entry(0x0103, 3, 6);
  entry(0x0201, 4, data);
  entry(0x0202, 4, static_cast<unsigned>(thumbnail.size()));
  put32(0);
  b.insert(b.end(), thumbnail.begin(), thumbnail.end());
  return b;
}

const fs::path& TestFileWithExifThumbnail() {
  struct Written : BenchFile {
    Written() {
      path.replace_extension(".exif.jpg");
      std::ifstream in(TestFile(), std::ios::binary);
      const std::vector<std::uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::vector<std::uint8_t> exif = CameraExifBlock(TestFile());
      const std::size_t length = exif.size() + 2;
      std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                       static_cast<std::uint8_t>(length)};
      out.insert(out.end(), exif.begin(), exif.end());
      out.insert(out.end(), plain.begin() + 2, plain.end());
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                  static_cast<std::streamsize>(out.size()));
    }
  };
  static const Written file;
  return file.path;
}

// A thumbnail of `file` against libjpeg-turbo's full decode of it, in turn; "ratio" is ours
// over theirs.
void ThumbnailVsLibjpeg(benchmark::State& state, const fs::path& file) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  int width = 0, height = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DecodeWithLibjpeg(file);
    const auto t1 = Clock::now();
    Bitmap b = LoadImageFileForBox(file, 150, 150);
    benchmark::DoNotOptimize(b.Data());
    const auto t2 = Clock::now();
    theirs += t1 - t0;
    ours += t2 - t1;
    width = b.Width();
    height = b.Height();
  }
  state.counters["ratio"] = std::chrono::duration<double>(ours).count() /
                            std::chrono::duration<double>(theirs).count();
  state.counters["libjpeg_ms"] = std::chrono::duration<double, std::milli>(theirs).count() /
                                 static_cast<double>(state.iterations());
  state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() /
                              static_cast<double>(state.iterations());
  // What the thumbnail was made from: 750 x 500 for the reduced decode, 160 x 107 for the
  // camera's thumbnail without its bars.
  state.counters["width"] = width;
  state.counters["height"] = height;
}

// No thumbnail in the file: the reduced decode.
void BM_ThumbnailDecodeVsLibjpeg24Mp(benchmark::State& state) { ThumbnailVsLibjpeg(state, TestFile()); }
BENCHMARK(BM_ThumbnailDecodeVsLibjpeg24Mp)->Unit(benchmark::kMillisecond)->Iterations(20);

// The camera's thumbnail in the Exif block.
void BM_ExifThumbnailVsLibjpeg24Mp(benchmark::State& state) {
  ThumbnailVsLibjpeg(state, TestFileWithExifThumbnail());
}
BENCHMARK(BM_ExifThumbnailVsLibjpeg24Mp)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace quintaro
