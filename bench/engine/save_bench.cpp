// Rendering a 6000 x 4000 JPEG to a file at full size with a heavy record and a text
// watermark. In the program: SaveAs against decoding and encoding the same file (what any
// export costs at least). As whole processes: the render driver's wall time and peak memory
// (in full-size bitmaps), and darktable on the same file when it is installed; a neutral
// render against `vips copy` of the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "bench_baseline.h"
#include "engine/heavy_record.h"
#include "engine/lomo_processor.h"
#include "engine/record_file.h"
#include "platform/image_file.h"

extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kFullBitmapBytes = 3.0 * kWidth * kHeight;
constexpr const char* kWatermarkText = "Quintaro 2026";

using bench::CameraJpeg;
using bench::Folder;
using bench::HeavyRecord;

const fs::path& HeavyRecordFile() {
  static const fs::path file = [] {
    const fs::path path = Folder().path() / "heavy.qvh";
    const TLomoProcessorParamsV2 record = HeavyRecord();
    WriteRecordFile(path, std::span(&record, 1));
    return path;
  }();
  return file;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A renderer's engine per picture, as the headless renderer does.
void BM_SaveAsFullSize(benchmark::State& state) {
  const fs::path out = Folder().path() / "saved.jpg";
  TExportSettings mark;
  mark.WatermarkType = TWatermarkType::wmtText;
  mark.WatermarkText = kWatermarkText;
  mark.WatermarkHeight = 5;
  const TLomoProcessorParamsV2 record = HeavyRecord();
  // What every export costs at least: decoding the file and encoding it again (the first
  // run warms the file cache).
  SaveOptions options;
  options.jpegQuality = 90;
  double baseline = 0;
  for (int i = 0; i < 2; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    SaveImageFile(LoadImageFile(CameraJpeg()), out, options);
    baseline = Seconds(t0);
  }
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TLomoProcessor engine;
    engine.SetUseOwnIEBitmapArray(true);
    engine.SetWaterMarkSettings(mark);
    engine.PrepairImage(CameraJpeg());
    engine.SaveAs(out, record, kHeight, 90);
    total += Seconds(t0);
  }
  state.counters["x_decode_encode"] = total / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_SaveAsFullSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct ProcessRun {
  double seconds = 0;
  double maxRssBytes = 0;
  int exitCode = -1;
};

// A process started from this one takes this program's peak memory with it across exec (the
// kernel keeps the highest resident size of the address space it replaced), so its own peak is
// measured by GNU time, whose small address space is the one the child's exec replaces.
constexpr const char* kGnuTime = "/usr/bin/time";

ProcessRun RunProcess(std::vector<std::string> command) {
  const fs::path peakFile = Folder().path() / "peak_kb.txt";
  std::vector<std::string> argv;
  const bool measured = ::access(kGnuTime, X_OK) == 0;
  if (measured) argv = {kGnuTime, "-f", "%M", "-o", peakFile.string()};
  argv.insert(argv.end(), command.begin(), command.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  ProcessRun run;
  const auto t0 = std::chrono::steady_clock::now();
  posix_spawn_file_actions_t quiet;  // the driver's report line is not needed here
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) return run;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return run;
  run.seconds = Seconds(t0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (measured) {
    std::ifstream in(peakFile);
    double kb = 0;
    if (in >> kb) run.maxRssBytes = kb * 1024.0;
  }
  return run;
}

double DriverSeconds = 0;

// The render driver as a whole process: wall time and peak memory.
void BM_RenderDriverProcess(benchmark::State& state) {
  const std::vector<std::string> command = {QUINTARO_RENDER_DRIVER, HeavyRecordFile().string(),
                                            CameraJpeg().string(),
                                            (Folder().path() / "driver.jpg").string(),
                                            "--watermark-text", kWatermarkText};
  RunProcess(command);  // warms the file cache
  double total = 0, peak = 0;
  for (auto _ : state) {
    const ProcessRun run = RunProcess(command);
    if (run.exitCode != 0) {
      state.SkipWithError("the render driver failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    total += run.seconds;
    peak = std::max(peak, run.maxRssBytes);
  }
  DriverSeconds = total / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
  state.counters["peak_full_bitmaps"] = peak / kFullBitmapBytes;
}
BENCHMARK(BM_RenderDriverProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// darktable with its sharpen, vignette and grain modules on the same file, when installed.
void BM_DarktableProcess(benchmark::State& state) {
  const fs::path xmp = fs::path(QUINTARO_TESTDATA_DIR).parent_path().parent_path() / "bench" / "darktable-lomo.xmp";
  if (::access("/usr/bin/darktable-cli", X_OK) != 0 || !fs::exists(xmp)) {
    state.SkipWithError("darktable-cli or darktable-lomo.xmp is missing");
    return;
  }
  double total = 0, peak = 0;
  int runs = 0;
  for (auto _ : state) {
    const fs::path dirs = Folder().path() / ("darktable" + std::to_string(runs++));
    fs::create_directories(dirs / "config");
    fs::create_directories(dirs / "cache");
    const ProcessRun run = RunProcess(
        {"darktable-cli", CameraJpeg().string(), xmp.string(), (dirs / "out.jpg").string(),
         "--core", "--configdir", (dirs / "config").string(), "--cachedir",
         (dirs / "cache").string(), "--library", ":memory:", "--conf",
         "plugins/imageio/format/jpeg/quality=90", "--conf",
         "plugins/imageio/storage/disk/overwrite=1"});
    if (run.exitCode != 0) {
      state.SkipWithError("darktable-cli failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    total += run.seconds;
    peak = std::max(peak, run.maxRssBytes);
  }
  const double seconds = total / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
  if (DriverSeconds > 0) state.counters["driver_over_darktable"] = DriverSeconds / seconds;
}
BENCHMARK(BM_DarktableProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A neutral record (nothing to do but read and write the picture) against `vips copy` of the
// same file at the same quality, run in turn so both see the same load.
void BM_NeutralDriverVsVipsCopy(benchmark::State& state) {
  if (::access("/usr/bin/vips", X_OK) != 0) {
    state.SkipWithError("vips is missing");
    return;
  }
  const fs::path records = Folder().path() / "neutral.qvh";
  const TLomoProcessorParamsV2 neutral = NeutralParams();
  WriteRecordFile(records, std::span(&neutral, 1));
  const std::vector<std::string> driver = {QUINTARO_RENDER_DRIVER, records.string(),
                                           CameraJpeg().string(),
                                           (Folder().path() / "neutral.jpg").string()};
  const std::vector<std::string> vips = {"vips", "copy", CameraJpeg().string(),
                                         (Folder().path() / "vips.jpg").string() + "[Q=90]"};
  RunProcess(driver);  // warms the file cache
  double ours = 0, theirs = 0, peak = 0, vipsPeak = 0;
  for (auto _ : state) {
    const ProcessRun v = RunProcess(vips);
    const ProcessRun d = RunProcess(driver);
    if (v.exitCode != 0 || d.exitCode != 0) {
      state.SkipWithError(v.exitCode != 0 ? "vips copy failed" : "the render driver failed");
      return;
    }
    state.SetIterationTime(d.seconds);
    ours += d.seconds;
    theirs += v.seconds;
    peak = std::max(peak, d.maxRssBytes);
    vipsPeak = std::max(vipsPeak, v.maxRssBytes);
  }
  state.counters["driver_over_vips"] = ours / theirs;
  state.counters["peak_full_bitmaps"] = peak / kFullBitmapBytes;
  state.counters["vips_peak_full_bitmaps"] = vipsPeak / kFullBitmapBytes;
}
BENCHMARK(BM_NeutralDriverVsVipsCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace quintaro
