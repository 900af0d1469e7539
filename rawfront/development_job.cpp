/*
 * Starts dcraw processes side by side and judges how they ended. Finished polls them without
 * blocking, Wait blocks, and Failure looks at the exit and the output file of each run.
 */
#include "rawfront/development_job.h"

namespace quintaro {

namespace fs = std::filesystem;

TDevelopmentJob::TDevelopmentJob(const fs::path& rawFile, const TDevelopControls& controls,
                                 const fs::path& workFolder, const fs::path& dcrawProgram,
                                 std::span<const int> runs)
    : raw_file_(rawFile), controls_(controls), work_folder_(workFolder) {
  // All old files go before the first start, so a picture left by an earlier job cannot pass for
  // this one's.
  for (const int number : runs) {
    std::error_code ignored;
    fs::remove(workFolder / DcrawRun(number).output, ignored);
  }
  for (const int number : runs) {
    const TDcrawRun& run = DcrawRun(number);
    runs_.push_back({&run, std::make_unique<ChildProcess>(
                               DcrawRunCommand(run, controls, rawFile, workFolder, dcrawProgram))});
  }
}

TDevelopmentJob::~TDevelopmentJob() = default;  // each ChildProcess kills and reaps its child

bool TDevelopmentJob::Finished() const {
  for (const Run& run : runs_)
    if (run.process->Running()) return false;
  return true;
}

void TDevelopmentJob::Wait() {
  for (Run& run : runs_) run.process->Wait();
}

void TDevelopmentJob::Cancel() {
  for (Run& run : runs_) run.process->Kill();
}

// Waits for each run itself, in start order: started as 3, 2, 1, a failure of run 3 is the one
// reported.
std::string TDevelopmentJob::Failure() {
  for (Run& run : runs_) {
    const ProcessResult& result = run.process->Wait();
    if (!result.Succeeded()) return result.Describe("dcraw");
    std::error_code ec;
    const fs::path output = work_folder_ / run.run->output;
    // On an error file_size returns a huge number, not 0, so ec needs its own test.
    if (fs::file_size(output, ec) == 0 || ec) return "dcraw wrote no picture";
  }
  return {};
}

}  // namespace quintaro
