// sample_pictures_generator: draws the sample pictures of the template-sharing dialog and
// their credits file. Every run writes the same bytes.

#include <cstdio>
#include <exception>
#include <string>

#include "tools/sample_pictures/scenes.h"

namespace {

// main returns the same statuses as this text lists, and the text names 30.jpg by hand, so both
// must follow when a status or kSampleCount changes.
const char* const kUsage =
    "Usage: sample_pictures_generator <sample_images folder>\n"
    "\n"
    "Writes 1.jpg .. 30.jpg and credits.txt into the folder.\n"
    "Exit status: 0 done, 1 a file could not be written, 2 wrong options.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string argument = argv[1];
  if (argument == "-h" || argument == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A folder whose name begins with a dash has to be given as ./-name to get past this test.
  if (!argument.empty() && argument[0] == '-') {
    std::fprintf(stderr, "sample_pictures_generator: unexpected option %s\n\n%s", argument.c_str(), kUsage);
    return 2;
  }
  // The generator reports a failed write by throwing, which becomes status 1 here. Pictures saved
  // before the failure stay in the folder.
  try {
    const auto written = quintaro::sample_pictures::GenerateSamplePictures(argument);
    std::printf("sample_pictures_generator: %zu files in %s\n", written.size(), argument.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sample_pictures_generator: %s\n", e.what());
    return 1;
  }
}
