// effects_generator: draws the pictures of the effects folder (scratches, dust, light
// leaks, flashes, film border, quatro frame, grain) from fixed seeds.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "tools/effects_generator/generate.h"

namespace {

// Turns the command line into a GenerateOptions, has GenerateEffectsPictures draw the pictures,
// then prints how many were written and how long it took. Arguments are read in one pass from left
// to right, with ParseSize writing straight into the options, and drawing starts only once the
// whole line has been accepted. A rejected argument goes through Fail, which returns 2, while an
// exception from the drawing ends in status 1.
const char* const kUsage =
    "Usage: effects_generator <folder> [--size WxH] [--only <file name>]... [--threads N]\n"
    "       effects_generator --list\n"
    "\n"
    "Draws the effects pictures into <folder> as JPEGs (quality 92). The pictures come from\n"
    "fixed seeds: every run writes the same bytes.\n"
    "\n"
    "  --size WxH    picture size (default 3000x2000; small sizes for tests)\n"
    "  --only NAME   only this picture (may be repeated)\n"
    "  --threads N   pictures drawn at once (default: all processors)\n"
    "  --list        print the file names and stop\n"
    "\n"
    "Exit status: 0 done, 1 a picture could not be written, 2 wrong options.\n";

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    // stoi stops at the first character it cannot use, so the used count has to reach the x
    // exactly: for "3000x2000" both numbers use 4 characters, while "30a0x2000" stops after 2 and
    // is refused. Text with no leading number, or one too large for an int, throws instead.
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    return used == text.size() - x - 1;
  } catch (const std::exception&) {
    return false;
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "effects_generator: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quintaro::effects;
  GenerateOptions options;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last fails this test in its own branch and ends up
    // as an unexpected argument.
    const bool hasValue = i + 1 < args.size();
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--list") {
      for (const EffectsPicture& p : EffectsCatalogue()) std::printf("%s\n", p.fileName.c_str());
      return 0;
    } else if (a == "--size" && hasValue) {
      // i already stands on the value when Fail runs, so the message shows the size text, not the
      // option.
      if (!ParseSize(args[++i], options.width, options.height)) return Fail("bad size " + args[i]);
    } else if (a == "--only" && hasValue) {
      options.only.push_back(args[++i]);
    } else if (a == "--threads" && hasValue) {
      options.threads = std::atoi(args[++i].c_str());
    } else if (!a.empty() && a[0] != '-' && options.folder.empty()) {
      options.folder = a;
    } else {
      return Fail("unexpected argument " + a);
    }
  }
  if (options.folder.empty()) return Fail("no folder given");
  try {
    const auto began = std::chrono::steady_clock::now();
    const auto written = GenerateEffectsPictures(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("effects_generator: %zu pictures in %s (%.1f s)\n", written.size(), options.folder.c_str(), seconds);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "effects_generator: %s\n", e.what());
    return 1;
  }
}
