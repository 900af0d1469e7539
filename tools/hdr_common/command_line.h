#pragma once
// The command lines of our OpenEXR tools: "-i <input> -o <output>", and for hdr_convert
// also "-s <factor>"; "-h" or "--help" prints the help.

#include <stdexcept>
#include <string>

namespace quintaro::hdr {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ToolArguments {
  std::string input, output;
  int shrink = 1;
  bool help = false;
};

// Throws UsageError for an unknown option, a missing value, or a missing -i or -o.
ToolArguments ParseToolArguments(int argc, const char* const* argv, bool acceptsShrink);

// Runs `body` and turns failures into messages on standard error: 2 for usage errors
// (with `usage` after the message), 1 for everything else.
int RunTool(const char* name, const char* usage, int (*body)(const ToolArguments&), int argc,
            const char* const* argv, bool acceptsShrink);

}  // namespace quintaro::hdr
