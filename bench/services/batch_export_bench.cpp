// Exporting 20 camera-sized pictures (6000 x 4000) at "Max" with the batch export, against
// 20 renders of the same pictures with the same record by the render driver, each a whole
// process (bench/render_driver), run in turn with the export's pictures. Counters:
// `x_driver` = export time / (20 x driver time) (goal: at most 1.1), `peak_x_driver` = the
// export's peak memory / the driver's (goal: about 1: one picture at a time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "bench/engine/bench_baseline.h"
#include "engine/record_file.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "services/export/export_run.h"
#include "services/export/quintaro_io.h"
#include "services/sidecars/sidecar_names.h"

extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 20;

// A usual edit: tones, colours, sharpening, a vignette.
TLomoProcessorParamsV2 EditRecord() {
  TLomoProcessorParamsV2 r = RendererDefaultParams();
  r.Brightness = 10, r.Contrast = 15, r.Lights = -10, r.Shadows = 12;
  r.ApplySaturation = 1, r.Saturation = 15;
  r.ApplySharpen = 1, r.Sharpness = 30, r.SharpenRadius = 10, r.SharpenMasking = 20;
  r.ApplyVignette = 1, r.VignetteStregth = -60;
  return r;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// This process's peak resident memory since the last reset, in bytes.
double PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
  return 0;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct DriverRun {
  double seconds = 0, peakBytes = 0;
  bool ok = false;
};

// The driver prints "wall_ms=... max_rss_mb=..." (its own peak, unaffected by ours).
DriverRun RunDriver(const fs::path& record, const fs::path& input, const fs::path& output) {
  const fs::path report = bench::Folder().path() / "driver.txt";
  std::vector<std::string> argv = {QUINTARO_RENDER_DRIVER, record.string(), input.string(), output.string()};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  DriverRun run;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.seconds = Seconds(t0);
  std::ifstream in(report);
  std::string line;
  std::getline(in, line);
  const auto at = line.find("max_rss_mb=");
  if (at != std::string::npos) run.peakBytes = std::strtod(line.c_str() + at + 11, nullptr) * 1024.0 * 1024.0;
  run.ok = true;
  return run;
}

void BM_TwentyAtMaxAgainstTwentyDriverRenders(benchmark::State& state) {
  SetLogSink([](const std::string&) {});
  const fs::path root = bench::Folder().path() / "export";
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);  // the renderers' private folders
  const fs::path photos = root / "photos", out = root / "out";
  fs::create_directories(photos);
  fs::create_directories(out);
  const TLomoProcessorParamsV2 record = EditRecord();
  const fs::path recordFile = root / "edit.qvh";
  WriteRecordFile(recordFile, std::span(&record, 1));

  std::vector<fs::path> files;
  for (int i = 1; i <= kPictures; ++i) {
    files.push_back(photos / std::to_string(i));
    files.back().replace_extension(".jpg");
    fs::create_hard_link(bench::CameraJpeg(), files.back());
    fs::create_directories(SidecarFolderOf(files.back()));
    fs::copy_file(recordFile, HistoryFileName(files.back()));
  }

  RunDriver(recordFile, files[0], root / "warm.jpg");  // warms the file cache

  TExportSettings settings;
  settings.OutputDirectory = out;
  settings.Cancelled = false;
  settings.KeepOriginalSize = true;
  settings.NewHeight = kKeepOriginalSizeHeight;
  settings.JPEGQuality = 90;
  const std::atomic<bool> stop{false};
  double seconds = 0, peak = 0, driverSeconds = 0, driverPeak = 0;
  bool driverFailed = false;
  for (auto _ : state) {
    fs::remove_all(out);
    fs::create_directories(out);
    ResetPeakResident();
    // After each exported picture the driver renders it once as a process of its own, so
    // both are measured under the same load of the machine; its time is not the export's.
    double paused = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const TExportRunResult result = RunExport(files, settings, DefaultExportEnvironment(), stop, [&](int done) {
      const auto p0 = std::chrono::steady_clock::now();
      const DriverRun run = RunDriver(recordFile, files[done - 1], root / "driver.jpg");
      driverFailed = driverFailed || !run.ok;
      driverSeconds += run.seconds;
      driverPeak = std::max(driverPeak, run.peakBytes);
      paused += Seconds(p0);
    });
    const double run = Seconds(t0) - paused;
    peak = std::max(peak, PeakResidentBytes());
    if (driverFailed) {
      state.SkipWithError("the render driver failed");
      return;
    }
    if (result.Written != kPictures || ReadPictureSize(result.Outputs.back()).height != 4000) {
      state.SkipWithError("the export did not write every picture at its own height");
      return;
    }
    state.SetIterationTime(run);
    seconds += run;
  }
  const double iterations = static_cast<double>(state.iterations());
  seconds /= iterations;
  driverSeconds /= iterations * kPictures;
  DriverRun driver{driverSeconds, driverPeak, true};
  state.counters["x_driver"] = seconds / (kPictures * driver.seconds);
  state.counters["export_s"] = seconds;
  state.counters["driver_s"] = driver.seconds;
  state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
  state.counters["driver_peak_MB"] = driver.peakBytes / (1024.0 * 1024.0);
  if (driver.peakBytes > 0) state.counters["peak_x_driver"] = peak / driver.peakBytes;
}
BENCHMARK(BM_TwentyAtMaxAgainstTwentyDriverRenders)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace quintaro
