/*
 * Builds the command of one dcraw run from its table row and the chosen controls, without starting
 * it. DcrawRunCommand takes its arguments from DcrawRunArguments, which puts in whatever
 * NoiseOption returns.
 */
#include "rawfront/dcraw_runs.h"

#include <stdexcept>

namespace quintaro {

namespace fs = std::filesystem;

const TDcrawRun& DcrawRun(int number) {
  // The result refers into the constant table, so callers may keep its address.
  for (const TDcrawRun& run : kDcrawRuns)
    if (run.number == number) return run;
  throw std::logic_error("no dcraw run " + std::to_string(number));
}

std::vector<std::string> NoiseOption(const TDcrawRun& run, const TDevelopControls& controls) {
  // With denoise 3 and shadowsOnly set, all three runs get "-n 150"; unset, only run 3 does. Runs
  // 1 and 2 go by the check box alone, run 3 by the amount alone.
  const bool denoised = run.denoisedWhenShadowsOnly ? controls.shadowsOnly : controls.denoise != 0;
  if (!denoised) return {};
  return {"-n", std::to_string(controls.denoise * 50)};
}

std::vector<std::string> DcrawRunArguments(const TDcrawRun& run, const TDevelopControls& controls,
                                           const fs::path& rawFile) {
  // Brightness 2 becomes "-b" 2, 4 and 8 for runs 1, 2 and 3.
  std::vector<std::string> arguments = {"-b", std::to_string(controls.brightness * run.brightnessFactor),
                                        "-T", "-H", "1", "-W", "-o", "1",
                                        controls.whiteBalance == TWhiteBalance::Auto ? "-a" : "-w"};
  for (std::string& option : NoiseOption(run, controls)) arguments.push_back(std::move(option));
  arguments.push_back("-c");
  // dcraw takes anything that starts with '-' for an option: an absolute name starts with '/'.
  arguments.push_back(fs::absolute(rawFile).string());
  return arguments;
}

ProcessOptions DcrawRunCommand(const TDcrawRun& run, const TDevelopControls& controls, const fs::path& rawFile,
                               const fs::path& workFolder, const fs::path& program) {
  ProcessOptions command;
  command.program = program;
  command.arguments = DcrawRunArguments(run, controls, rawFile);
  command.workingFolder = workFolder;
  command.standardOutputFile = workFolder / run.output;
  return command;
}

}  // namespace quintaro
