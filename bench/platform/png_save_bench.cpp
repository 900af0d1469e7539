// Saving a 24-megapixel photograph-like picture as PNG through SaveImageFile, against libpng
// writing the same rows with the same filter (Paeth) and zlib level on one thread, in turn in
// the same run. Counters: "ratio" ours / libpng's wall time, "size_ratio" ours / libpng's
// bytes, at the levels the program writes (1 the prepared copies, 6 the masks, 9 exports).

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/platform/bench_pictures.h"
#include "platform/bitmap.h"
#include "platform/image_file.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

const Bitmap& Picture() {
  static const Bitmap picture = bench::NoisyPicture(6000, 4000);
  return picture;
}

fs::path Scratch(const char* name) { return fs::temp_directory_path() / name; }

// libpng's own writer, one thread: RGB rows, Paeth on every row.
void LibpngSave(const Bitmap& bitmap, const fs::path& file, int level) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, out);
  png_set_IHDR(png, info, bitmap.Width(), bitmap.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
  png_set_compression_level(png, level);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < bitmap.Height(); ++y) png_write_row(png, const_cast<png_bytep>(bitmap.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

void BM_PngSaveVsLibpng24Mp(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  SaveOptions options;
  options.pngCompressionLevel = level;
  const fs::path ours = Scratch("quintaro_png_bench_ours.png"), theirs = Scratch("quintaro_png_bench_libpng.png");
  std::vector<double> medians;
  for (auto _ : state) {
    medians = bench::InterleavedMedianSeconds(
        3, {[&] { SaveImageFile(Picture(), ours, options); }, [&] { LibpngSave(Picture(), theirs, level); }});
  }
  state.counters["ours_ms"] = 1000 * medians[0];
  state.counters["libpng_ms"] = 1000 * medians[1];
  state.counters["ratio"] = medians[0] / medians[1];
  state.counters["size_ratio"] = static_cast<double>(fs::file_size(ours)) / static_cast<double>(fs::file_size(theirs));
  fs::remove(ours);
  fs::remove(theirs);
}
BENCHMARK(BM_PngSaveVsLibpng24Mp)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quintaro
