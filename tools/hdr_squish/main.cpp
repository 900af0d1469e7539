// hdr_squish: compresses the dynamic range of an OpenEXR picture into a new OpenEXR file.

#include "tools/hdr_common/command_line.h"
#include "tools/hdr_common/linear_image.h"
#include "tools/hdr_common/tone_mapping.h"

namespace {

// The figures 0.18 and 0.95 repeat the defaults of SquishSettings, so a change there needs one
// here.
const char* const kUsage =
    "Usage: hdr_squish -i <input.exr> -o <output.exr>\n"
    "\n"
    "Compresses the dynamic range of an OpenEXR picture so that every value fits below\n"
    "white, and writes it as a new OpenEXR file (half-float RGBA, ZIP compression). The\n"
    "result is still linear light; hdr_convert turns it into a JPEG.\n"
    "\n"
    "Tone mapping (Reinhard's global operator on luminance):\n"
    "  1. NaN and negative values become 0, infinities 65504;\n"
    "  2. luminance L = 0.2126 R + 0.7152 G + 0.0722 B;\n"
    "  3. log-average luminance Lavg = exp(mean(log(0.000001 + L)));\n"
    "  4. Ls = 0.18 L / Lavg, Ld = Ls / (1 + Ls);\n"
    "  5. when the brightest pixel's Ld exceeds 0.95, every Ld is scaled so that it is 0.95;\n"
    "  6. R, G and B are multiplied by Ld / L (hue and saturation kept); a pixel whose\n"
    "     largest channel would exceed 0.95 is scaled down so that it is 0.95.\n"
    "  Alpha is kept.\n"
    "\n"
    "Options:\n"
    "  -i <file>   the OpenEXR picture to read\n"
    "  -o <file>   the OpenEXR file to write (replaced only once it is complete)\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 done, 1 the picture could not be read or written, 2 wrong options.\n";

// Input and output may name the same file: the picture is completely in memory before writing
// starts, and WriteExr replaces the target only at the end.
int Squish(const quintaro::hdr::ToolArguments& arguments) {
  using namespace quintaro::hdr;
  LinearImage image = ReadExr(arguments.input);
  // Must run before the squish, which takes logarithms and would carry a NaN into every pixel.
  Sanitise(image);
  // Uses the default settings, leaving colours at 0.95 or less; alpha was already limited to
  // 65504, so both fit a half float.
  SquishDynamicRange(image);
  WriteExr(image, arguments.output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // With false, "-s" is an unknown option and ends with status 2.
  return quintaro::hdr::RunTool("hdr_squish", kUsage, Squish, argc, argv, false);
}
