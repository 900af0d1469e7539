// ui_pictures_generator: draws the interface pictures of the program folder (skins,
// tool-bar pictures, the About picture and the cursors). Every run writes the same bytes.

#include <cstdio>
#include <exception>
#include <string>

#include "tools/ui_pictures/catalogue.h"
#include "tools/ui_pictures/generate.h"

namespace {

const char* const kUsage =
    "Usage: ui_pictures_generator <program folder>\n"
    "       ui_pictures_generator --list\n"
    "\n"
    "Writes <program folder>/UserInterface/*.bmp and <program folder>/cursors/*.cur.\n"
    "Exit status: 0 done, 1 a picture could not be written, 2 wrong options.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace quintaro::ui_pictures;
  // Exactly one argument is accepted, so a folder name with spaces has to be quoted in the shell.
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string argument = argv[1];
  if (argument == "-h" || argument == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argument == "--list") {
    // Reads only the names from the catalogue; no make function runs, so listing draws and writes
    // nothing.
    for (const UiPicture& p : UiCatalogue()) std::printf("%s/%s\n", p.folder.c_str(), p.fileName.c_str());
    return 0;
  }
  // Catches a mistyped option before it is taken for a folder name and created on disk. A folder
  // that does begin with a dash can be given as ./-name.
  if (!argument.empty() && argument[0] == '-') {
    std::fprintf(stderr, "ui_pictures_generator: unexpected option %s\n\n%s", argument.c_str(), kUsage);
    return 2;
  }
  try {
    // The count is printed only when every picture was written, since a failure throws past it to
    // the handler and gives status 1.
    const auto written = GenerateUiPictures(argument);
    std::printf("ui_pictures_generator: %zu pictures in %s\n", written.size(), argument.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ui_pictures_generator: %s\n", e.what());
    return 1;
  }
}
