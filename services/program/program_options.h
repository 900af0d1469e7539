#pragma once
// What the programs answer on their command line before anything else (no window, no
// display, no check of the tools they need): "--help" (or "-h") prints the usage and
// "--version" (or "-V") the program's version on standard output and the program ends
// with 0; any other argument that starts with "-" prints the usage on standard error and
// ends it with 2. After "--" every argument is a file name, also one that starts with "-".

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace quintaro {

struct TProgramOptions {
  enum class TAction { Run, Help, Version, Unknown };
  TAction action = TAction::Run;
  QString unknown;      // the refused option
  QStringList arguments;  // what the program runs with ("--" taken out)
};

TProgramOptions ReadProgramOptions(const QStringList& arguments);

// Prints what `options` asks for: `usage` (ending with a line break) for help and for an
// unknown option, "<program> <version>" for the version. Returns the exit code, or nothing
// when the program goes on with options.arguments.
std::optional<int> AnswerProgramOptions(const TProgramOptions& options, const char* program, const QString& usage,
                                        std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace quintaro
