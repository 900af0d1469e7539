// kelvaro [RAW file] [JPEG file] [simple]: develops a camera RAW file into a JPEG.

#include <QApplication>

#include "rawfront/kelvaro_program.h"
#include "services/files/file_name_bytes.h"
#include "services/program/program_options.h"

namespace {

const char* const kUsage =
    "Usage: kelvaro [RAW-FILE [JPEG-FILE]] [simple]\n"
    "Kelvaro develops a camera RAW file into a JPEG with highlight recovery and fill light.\n"
    "  RAW-FILE       the RAW file to develop; without it, a dialog asks for one\n"
    "  JPEG-FILE      the JPEG to write (.jpg or .jpeg); without it, \"Done\" asks for one\n"
    "  simple         develop without the window (the word in any case); needs both files\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "  --             every argument after it is a file name\n"
    "Ends with 0, with 1 when the development or the JPEG failed, with 2 for a wrong command line.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the application exists: no display, no window, no dcraw.
  const quintaro::TProgramOptions options = quintaro::ReadProgramOptions(quintaro::DecodeArguments(argc, argv));
  if (const auto exitCode = quintaro::AnswerProgramOptions(options, "kelvaro", QString::fromLatin1(kUsage)))
    return *exitCode;
  // "simple" opens no window, so it needs no display: unless told otherwise it runs on the
  // offscreen platform, also in a script or a terminal without one.
  if (quintaro::ParseKelvaroCommandLine(options.arguments).simple && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  return quintaro::RunKelvaroProgram(options.arguments);
}
