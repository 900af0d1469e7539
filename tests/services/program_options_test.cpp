/*
 * Checks how ReadProgramOptions splits the arguments into one action and the remaining names, and
 * how AnswerProgramOptions turns that result into printed text and an exit code. The second test
 * passes the output of the first function to the second and reads both streams back from temporary
 * files.
 */
#include "services/program/program_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quintaro {
namespace {

using TAction = TProgramOptions::TAction;

TEST(ProgramOptions, HelpVersionUnknownAndFileNames) {
  struct Case {
    QStringList arguments;
    TAction action;
    QStringList rest;
  };
  // A lone "-" is a name, and an option still counts after a name. Options match exactly, capitals
  // included, and an unknown one is left out of the remaining names.
  const Case cases[] = {
      {{}, TAction::Run, {}},
      {{"a.jpg", "b.jpg"}, TAction::Run, {"a.jpg", "b.jpg"}},
      {{"-"}, TAction::Run, {"-"}},
      {{"--help"}, TAction::Help, {}},
      {{"a.jpg", "-h"}, TAction::Help, {"a.jpg"}},
      {{"--version"}, TAction::Version, {}},
      {{"-V", "--help"}, TAction::Version, {}},  // the first option decides
      {{"--Help"}, TAction::Unknown, {}},
      {{"-simple", "a.nef"}, TAction::Unknown, {"a.nef"}},
      // After "--" every argument is a name.
      {{"--", "--help", "-x.jpg"}, TAction::Run, {"--help", "-x.jpg"}},
  };
  for (const Case& c : cases) {
    const TProgramOptions options = ReadProgramOptions(c.arguments);
    EXPECT_EQ(options.action, c.action) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.arguments, c.rest) << c.arguments.join(' ').toStdString();
  }
}

// Going back to the start is also what allows reading from a stream that was just written. The
// character is kept as an int so that EOF stays distinct from each byte value.
std::string Printed(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ProgramOptions, AnswersGoToTheirStreamWithTheirExitCode) {
  struct Case {
    QStringList arguments;
    // No value means there was nothing to answer and the program goes on to run.
    std::optional<int> exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {{"a.jpg"}, std::nullopt, "", ""},
      {{"--help"}, 0, "Usage: p\n", ""},
      {{"--x"}, 2, "", "p: unknown option \"--x\"\nUsage: p\n"},
  };
  for (const Case& c : cases) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(AnswerProgramOptions(ReadProgramOptions(c.arguments), "p", QStringLiteral("Usage: p\n"), out, err),
              c.exitCode);
    EXPECT_EQ(Printed(out), c.out);
    EXPECT_EQ(Printed(err), c.err);
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
}  // namespace quintaro
