// One entry appended to the log, as the editor logs every step of an opening on the
// window's thread: the last lines read, written whole to a temporary and renamed into place.
// Timed in turn with the same bytes written the way the program writes the files it must
// not lose (the temporary synced to the disk before the rename): `ratio` = append / synced
// write, `append_ms` and `synced_ms` per entry.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/atomic_file.h"
#include "services/program/exception_log.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

void BM_AppendToLogAgainstSyncedWrite(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("quintaro_log_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path log = folder / "exceptions.txt";
  const std::string line = "16.12.2026 12:11:33: PrepairRotatedRedEyeRemovedImage Enter";
  for (int i = 0; i < 120; ++i) AppendLineToLogFile(log, line);  // settled at its length
  using Clock = std::chrono::steady_clock;
  double append = 0, synced = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    AppendLineToLogFile(log, line);
    const auto t1 = Clock::now();
    WriteFileAtomically(folder / "synced.txt", ReadWholeFile(log));
    const auto t2 = Clock::now();
    append += std::chrono::duration<double>(t1 - t0).count();
    synced += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = append / synced;
  state.counters["append_ms"] = append / n * 1e3;
  state.counters["synced_ms"] = synced / n * 1e3;
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_AppendToLogAgainstSyncedWrite)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace quintaro
