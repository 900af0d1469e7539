// The metadata panel of a freshly loaded JPEG: from asking the background reader to the
// result arriving (the write queue looked at first). The goal is the panel within 300 ms
// of the picture; `ms` reports that time. Measured against starting the bare Perl
// interpreter that ExifTool runs on, timed in turn in the same run (`ratio` = read / bare
// Perl start), which no plain ExifTool run can go below: once with the reader's own
// ExifTool kept running (the first read starts it), once as the program does it (the
// reader prepared when the window shows, the first picture's read asked for 250 ms later,
// about what loading that picture takes), once with a plain ExifTool run for every read.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/process_runner.h"
#include "services/metadata/metadata_reader.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

double PerlStartSeconds() {
  ProcessOptions perl;
  perl.program = "/usr/bin/perl";
  perl.arguments = {"-e", "1"};
  const auto t0 = std::chrono::steady_clock::now();
  RunChildProcess(perl);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void MeasureReads(benchmark::State& state, MetadataReader::ReadFunction read, bool prepared = false) {
  SetLogSink([](const std::string&) {});
  const fs::path picture = fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg";
  std::mutex lock;
  std::condition_variable arrived;
  int results = 0;
  bool succeeded = true;
  MetadataReader reader([&](const MetadataReadResult& result) {
    std::lock_guard<std::mutex> guard(lock);
    ++results;
    succeeded = succeeded && result.succeeded && !result.tags.Empty();
    arrived.notify_all();
  }, std::move(read));
  if (prepared) {
    reader.Prepare();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  double readSeconds = 0, perlSeconds = 0, firstSeconds = 0;
  std::uint64_t generation = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    reader.Read(++generation, picture);
    {
      std::unique_lock<std::mutex> guard(lock);
      arrived.wait(guard, [&] { return results == static_cast<int>(generation); });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    readSeconds += seconds;
    if (generation == 1) firstSeconds = seconds;
    state.SetIterationTime(seconds);
    perlSeconds += PerlStartSeconds();
  }
  if (!succeeded) state.SkipWithError("ExifTool did not read the picture");
  const double runs = static_cast<double>(state.iterations());
  state.counters["ms"] = 1000 * readSeconds / runs;
  state.counters["first_ms"] = 1000 * firstSeconds;
  state.counters["perl_ms"] = 1000 * perlSeconds / runs;
  state.counters["ratio"] = readSeconds / perlSeconds;
  SetLogSink({});
}

void BM_MetadataReadOfAJpeg(benchmark::State& state) { MeasureReads(state, {}); }
BENCHMARK(BM_MetadataReadOfAJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MetadataReadOfAJpegPrepared(benchmark::State& state) { MeasureReads(state, {}, true); }
BENCHMARK(BM_MetadataReadOfAJpegPrepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MetadataReadOfAJpegPlainRuns(benchmark::State& state) { MeasureReads(state, &ReadMetadataWithExifTool); }
BENCHMARK(BM_MetadataReadOfAJpegPlainRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace quintaro
