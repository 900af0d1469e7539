// hdr_convert: writes a display-ready sRGB JPEG of an OpenEXR picture.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/image_file.h"
#include "tools/hdr_common/command_line.h"
#include "tools/hdr_common/jpeg_writer.h"
#include "tools/hdr_common/linear_image.h"
#include "tools/hdr_common/tone_mapping.h"

namespace {

// The usage text below states this number too; change both together.
constexpr int kJpegQuality = 95;

// RunTool prints this to standard output for help, and to standard error after a usage error. The
// largest factor is repeated here from the parser's own limit.
const char* const kUsage =
    "Usage: hdr_convert [-s <factor>] -i <input.exr> -o <output.jpg>\n"
    "\n"
    "Writes an sRGB JPEG (quality 95) of an OpenEXR picture. Run hdr_squish first for a\n"
    "picture with highlights above white: this tool clips them.\n"
    "\n"
    "Conversion:\n"
    "  1. NaN and negative values become 0;\n"
    "  2. with -s N, every N x N block of pixels is averaged into one (in linear light);\n"
    "  3. R, G and B are clipped to 0..1;\n"
    "  4. the sRGB transfer curve (12.92 v up to 0.0031308, else 1.055 v^(1/2.4) - 0.055),\n"
    "     then x 255 rounded to the nearest whole number (halves to even);\n"
    "  5. alpha is dropped: the colour, premultiplied in OpenEXR, shows over black.\n"
    "\n"
    "Options:\n"
    "  -s <factor> shrink by a whole factor from 1 (full size, the default) to 64\n"
    "  -i <file>   the OpenEXR picture to read\n"
    "  -o <file>   the JPEG to write, named .jpg or .jpeg (replaced only once it is complete)\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit status: 0 done, 1 the picture could not be read or written, 2 wrong options\n"
    "or an output not named .jpg or .jpeg.\n";

// This tool writes JPEG only: a name that says another format would be a lie to every
// program that opens it by its name.
using quintaro::IsJpegName;

// Failures leave as exceptions, which RunTool turns into a message and an exit status.
int Convert(const quintaro::hdr::ToolArguments& arguments) {
  using namespace quintaro::hdr;
  // Checked before the picture is read, so a wrong name costs no decoding and ends with status 2.
  if (!IsJpegName(arguments.output))
    throw UsageError("the output \"" + arguments.output + "\" is not named .jpg or .jpeg: this tool writes JPEG only");
  LinearImage image = ReadExr(arguments.input);
  Sanitise(image);
  // Averaging comes before the sRGB curve, in linear light: a block half black and half white
  // becomes 0.5 and is written as 188, where averaging the encoded bytes would give about 128.
  // With the default factor of 1 this is a plain copy.
  const LinearImage shown = Shrink(image, arguments.shrink);
  WriteJpeg(arguments.output, shown.width, shown.height, ToSrgb8(shown), kJpegQuality);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument lets the parser accept "-s".
  return quintaro::hdr::RunTool("hdr_convert", kUsage, Convert, argc, argv, true);
}
