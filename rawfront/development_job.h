#pragma once
// One development: dcraw runs started together in the work folder and followed to their
// ends. It is over when every process has ended (never by waiting for files), and it
// succeeded only when every run exited with 0 and left a picture file.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "rawfront/dcraw_runs.h"

namespace quintaro {

class TDevelopmentJob {
 public:
  // Removes the runs' old files, then starts the runs in the given order.
  TDevelopmentJob(const std::filesystem::path& rawFile, const TDevelopControls& controls,
                  const std::filesystem::path& workFolder, const std::filesystem::path& dcrawProgram,
                  std::span<const int> runs);
  // Kills runs still going.
  ~TDevelopmentJob();
  TDevelopmentJob(const TDevelopmentJob&) = delete;
  TDevelopmentJob& operator=(const TDevelopmentJob&) = delete;

  bool Finished() const;
  // Waits for every run (on the UI thread the dispatcher's queue is served meanwhile).
  void Wait();
  // Kills the runs still going; the job then fails.
  void Cancel();

  // Once finished: empty on success, else dcraw's account of the first failed run.
  std::string Failure();
  const TDevelopControls& Controls() const { return controls_; }
  const std::filesystem::path& RawFile() const { return raw_file_; }

 private:
  struct Run {
    const TDcrawRun* run;
    std::unique_ptr<ChildProcess> process;
  };
  std::filesystem::path raw_file_;
  TDevelopControls controls_;
  std::filesystem::path work_folder_;
  std::vector<Run> runs_;
};

}  // namespace quintaro
