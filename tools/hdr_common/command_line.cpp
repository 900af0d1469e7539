/*
 * Turns argv into ToolArguments and runs a tool's body inside one place that catches its
 * exceptions. RunTool parses first, answers a help request itself, and otherwise passes the
 * arguments to the body, whose return value becomes the exit status.
 */
#include "tools/hdr_common/command_line.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace quintaro::hdr {

namespace {
constexpr int kLargestShrink = 64;
}

ToolArguments ParseToolArguments(int argc, const char* const* argv, bool acceptsShrink) {
  ToolArguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "-h" || option == "--help") {
      arguments.help = true;
      // Returns before the checks for -i and -o, so help works without them; a mistake earlier on
      // the line still throws first.
      return arguments;
    }
    const bool takesValue = option == "-i" || option == "-o" || (acceptsShrink && option == "-s");
    if (!takesValue) throw UsageError("unknown option \"" + std::string(option) + "\"");
    if (i + 1 >= argc) throw UsageError("\"" + std::string(option) + "\" needs a value");
    const std::string_view value = argv[++i];
    if (option == "-i") {
      arguments.input = value;
    } else if (option == "-o") {
      arguments.output = value;
    } else {
      int factor = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), factor);
      // The end check refuses "4x", which from_chars would read as 4; a number too large for int
      // comes back as an error.
      if (error != std::errc() || end != value.data() + value.size() || factor < 1 || factor > kLargestShrink)
        throw UsageError("\"-s\" takes a whole number from 1 to " + std::to_string(kLargestShrink));
      arguments.shrink = factor;
    }
  }
  // Checked after the loop because options come in any order. A repeated option keeps its last
  // value, and an empty value counts as missing.
  if (arguments.input.empty()) throw UsageError("no input file (-i)");
  if (arguments.output.empty()) throw UsageError("no output file (-o)");
  return arguments;
}

int RunTool(const char* name, const char* usage, int (*body)(const ToolArguments&), int argc,
            const char* const* argv, bool acceptsShrink) {
  try {
    const ToolArguments arguments = ParseToolArguments(argc, argv, acceptsShrink);
    if (arguments.help) {
      std::fputs(usage, stdout);
      return 0;
    }
    // A UsageError thrown by the body is also reported with the usage text and status 2.
    return body(arguments);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\n\n%s", name, error.what(), usage);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return 1;
  }
}

}  // namespace quintaro::hdr
