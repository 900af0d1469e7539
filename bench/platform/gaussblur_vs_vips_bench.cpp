// The 6000 x 4000 blur as a photographer would run it: a JPEG in, the blurred JPEG out
// (quality 90), against libvips on the same file with the same sigma
// (`vips gaussblur IN.jpg OUT.jpg[Q=90] 10`, a whole process). Ours loads, blurs (radius 20,
// sigma 10) and saves in this process; both run in turn in every iteration so machine
// noise hits them alike. Counter "ratio": our time over libvips's; below 1 is faster.
// Needs the vips program (Debian package libvips-tools); skipped without it.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "platform/imageops/gaussian_blur.h"

extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kRadius = 20.0;  // sigma = radius / 2 = 10

using bench::Folder;

// A camera-like 24-megapixel JPEG: a photograph enlarged bilinearly with noise on top
// (a smooth enlargement alone decodes far too easily), quality 92.
const fs::path& TestPicture() {
  static const fs::path path = [] {
    const fs::path file = Folder().path() / "big24.jpg";
    const Bitmap photo = LoadImageFile(fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg");
    Bitmap big = Bitmap::Uninitialized(6000, 4000);
    std::uint32_t state = 1;
    for (int y = 0; y < big.Height(); ++y) {
      const double sy = std::clamp((y + 0.5) * photo.Height() / big.Height() - 0.5, 0.0, photo.Height() - 1.0);
      const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, photo.Height() - 1);
      for (int x = 0; x < big.Width(); ++x) {
        const double sx = std::clamp((x + 0.5) * photo.Width() / big.Width() - 0.5, 0.0, photo.Width() - 1.0);
        const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, photo.Width() - 1);
        for (int c = 0; c < 3; ++c) {
          auto at = [&](int px, int py) { return double(photo.Row(py)[3 * px + c]); };
          const double v = (at(x0, y0) * (x1 - sx + (x0 == x1)) + at(x1, y0) * (sx - x0)) * (y1 - sy + (y0 == y1)) +
                           (at(x0, y1) * (x1 - sx + (x0 == x1)) + at(x1, y1) * (sx - x0)) * (sy - y0);
          state = state * 134775813u + 1u;
          const double noise = static_cast<int>(state >> 26) - 32;
          big.Row(y)[3 * x + c] = static_cast<std::uint8_t>(std::clamp(v + noise * 0.5, 0.0, 255.0));
        }
      }
    }
    SaveOptions options;
    options.jpegQuality = 92;
    SaveImageFile(big, file, options);
    return file;
  }();
  return path;
}

// Runs a program from an argument list (no shell) and waits; true when it exited with 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool VipsPresent() { return Run({"vips", "--version"}); }

void OurGaussBlur(const fs::path& in, const fs::path& out) {
  Bitmap picture = LoadImageFile(in);
  GaussianBlur(picture, kRadius);
  SaveOptions options;
  options.jpegQuality = 90;
  SaveImageFile(picture, out, options);
}

void BM_GaussBlurJpegVsVips(benchmark::State& state) {
  if (!VipsPresent()) {
    state.SkipWithError("vips not found (Debian package libvips-tools)");
    return;
  }
  const fs::path& in = TestPicture();
  const fs::path ours_out = Folder().path() / "ours.jpg";
  const fs::path vips_out = Folder().path() / "vips.jpg";
  const std::vector<std::string> vips = {"vips", "gaussblur", in.string(), vips_out.string() + "[Q=90]",
                                         std::to_string(kRadius / 2.0)};
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!Run(vips)) {
      state.SkipWithError("vips gaussblur failed");
      return;
    }
    const auto t1 = Clock::now();
    OurGaussBlur(in, ours_out);
    const auto t2 = Clock::now();
    theirs += t1 - t0;
    ours += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
  state.counters["vips_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / n;
  state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
}
BENCHMARK(BM_GaussBlurJpegVsVips)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace quintaro
