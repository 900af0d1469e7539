#pragma once
// Runs one of the programs with each row's arguments and checks how it answered on the
// terminal: the exit code, what the standard output starts with and a piece of the
// standard error.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace quintaro::testing_support {

struct OptionAnswer {
  std::vector<std::string> arguments;
  int exitCode;
  std::string output, error;
};

inline void ExpectOptionAnswers(const std::filesystem::path& program, std::span<const OptionAnswer> cases) {
  for (const OptionAnswer& c : cases) {
    ProcessOptions options;
    options.program = program;
    options.arguments = c.arguments;
    options.timeout = std::chrono::seconds(60);
    const ProcessResult result = RunChildProcess(std::move(options));
    EXPECT_EQ(result.end, ProcessEnd::Exited) << c.arguments[0];
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0];
    EXPECT_EQ(result.standardOutput.rfind(c.output, 0), 0u) << result.standardOutput;
    EXPECT_NE(result.standardError.find(c.error), std::string::npos) << result.standardError;
  }
}

}  // namespace quintaro::testing_support
