/*
 * Sorts a command line into file names and one deciding option, then answers that option with
 * printed text and an exit code. ReadProgramOptions prints nothing; AnswerProgramOptions takes its
 * result and returns no code for Run, so the caller goes on with the collected arguments.
 */
#include "services/program/program_options.h"

#include "services/program/exe_version.h"

namespace quintaro {

TProgramOptions ReadProgramOptions(const QStringList& arguments) {
  using TAction = TProgramOptions::TAction;
  TProgramOptions options;
  bool names = false;
  for (const QString& argument : arguments) {
    // An empty argument and a lone "-" are too short to be options and count as file names.
    if (names || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
      options.arguments << argument;
    } else if (argument == QStringLiteral("--")) {
      names = true;
    } else if (options.action != TAction::Run) {
      // With "--help --bogus a.jpg" the action stays Help, "--bogus" is dropped and a.jpg is still
      // collected.
      continue;  // the first option decides
    } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
      options.action = TAction::Help;
    } else if (argument == QStringLiteral("--version") || argument == QStringLiteral("-V")) {
      options.action = TAction::Version;
    } else {
      options.action = TAction::Unknown;
      options.unknown = argument;
    }
  }
  return options;
}

std::optional<int> AnswerProgramOptions(const TProgramOptions& options, const char* program, const QString& usage,
                                        std::FILE* out, std::FILE* err) {
  using TAction = TProgramOptions::TAction;
  switch (options.action) {
    case TAction::Run:
      return std::nullopt;
    case TAction::Help:
      std::fputs(usage.toLocal8Bit().constData(), out);
      std::fflush(out);
      return 0;
    case TAction::Version:
      std::fprintf(out, "%s %s\n", program, GetExeVersionText().toLocal8Bit().constData());
      std::fflush(out);
      return 0;
    case TAction::Unknown:
      std::fprintf(err, "%s: unknown option \"%s\"\n%s", program, options.unknown.toLocal8Bit().constData(),
                   usage.toLocal8Bit().constData());
      std::fflush(err);
      // Differs from the 0 of help and version, so a script can tell a refused command line.
      return 2;
  }
  return std::nullopt;
}

}  // namespace quintaro
