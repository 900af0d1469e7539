// quintaro [picture | template.qtp]: the photo editor.

#include "editor/app/quintaro_program.h"
#include "services/files/file_name_bytes.h"
#include "services/program/program_options.h"

namespace {

// Kept to Latin-1 characters, because main reads it with fromLatin1.
const char* const kUsage =
    "Usage: quintaro [PICTURE | TEMPLATE.qtp]\n"
    "Quintaro, the photo editor: gives photographs the look of film and lomo pictures.\n"
    "  PICTURE        the picture to open; without one, the picture of the last run opens again\n"
    "  TEMPLATE.qtp   a template to import; then the picture of the last run opens again\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "  --             every argument after it is a file name\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the application exists: no display, no window.
  const quintaro::TProgramOptions options = quintaro::ReadProgramOptions(quintaro::DecodeArguments(argc, argv));
  // The test is for a value being there, not for its being nonzero: an exit code of 0 ends the
  // program here too, and only an empty result lets the start go on.
  if (const auto exitCode = quintaro::AnswerProgramOptions(options, "quintaro", QString::fromLatin1(kUsage)))
    return *exitCode;
  // Declared before the run, so it outlives everything RunQuintaroProgram keeps on its stack.
  quintaro::TQuintaroApplication application(argc, argv);
  return quintaro::RunQuintaroProgram(options.arguments);
}
