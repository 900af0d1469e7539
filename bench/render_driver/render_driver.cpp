// A whole-process renderer for comparisons with other programs on the same file: renders a
// picture with a record of a record file through SaveAs, as the headless renderer does, and
// prints its wall time and peak memory.
//
//   render_driver RECORD_FILE INPUT OUTPUT [--height N] [--quality Q] [--record I]
//                 [--watermark-text TEXT]
//
// The height defaults to the picture's own (full size), the quality to 90, the record to the
// last (the current state of an edit history, as the headless renderer takes it); the
// watermark is off unless a text is given (5 % of the height, south-east, 50).
// A picture with an Exif orientation is turned upright first, as the program shows it, and
// the output's copied metadata says Orientation 1, so it is never shown sideways.
// An upright picture is read by the render itself, as the headless renderer reads it.
// The output must be neither the input nor the record file.
// Prints one line: "wall_ms=... max_rss_mb=... width=... height=...". Exit code 1 and a
// message on standard error when anything fails; --help prints the usage.
#include <fstream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>

#include "engine/export_settings.h"
#include "engine/lomo_processor.h"
#include "engine/record_file.h"
#include "platform/exif.h"
#include "platform/image_file.h"
#include "platform/quarter_turn.h"

namespace {

using namespace quintaro;

// The height the headless renderer's engine returns to after saving (never shown).
constexpr int kRendererPreviewHeight = 16;

struct Arguments {
  std::string recordFile, input, output, watermarkText;
  int height = 0, quality = 90;
  std::optional<int> record;  // none: the last
};

constexpr const char* kUsage =
    "usage: render_driver RECORD_FILE INPUT OUTPUT [--height N] [--quality Q] [--record I] "
    "[--watermark-text TEXT]\n"
    "Renders INPUT with a record of RECORD_FILE (an edit history or a preset file) into OUTPUT,\n"
    "whose extension names the format, and prints the wall time and the peak memory.\n"
    "  --height N   the output's height (default: the picture's own)\n"
    "  --quality Q  JPEG quality (default 90)\n"
    "  --record I   the record to render, from 0 (default: the last, the edit's current state)\n"
    "  --watermark-text TEXT  a text watermark, 5 % of the height, south-east, half transparent\n"
    "A picture with an Exif orientation is turned upright and the output says Orientation 1.\n"
    "OUTPUT must be neither INPUT nor RECORD_FILE; an existing OUTPUT is replaced only by a\n"
    "complete picture.\n";

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "render_driver: %s\n%s", problem.c_str(), kUsage);
  std::exit(1);
}

int Number(std::string_view option, const char* value) {
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || n < 0 || n > 1000000)
    Usage(std::string(option) + " takes a number, not \"" + value + "\"");
  return static_cast<int>(n);
}

Arguments Parse(int argc, char** argv) {
  Arguments a;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arg.starts_with("--")) {
      if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
      const char* value = argv[++i];
      if (arg == "--height") a.height = Number(arg, value);
      else if (arg == "--quality") a.quality = Number(arg, value);
      else if (arg == "--record") a.record = Number(arg, value);
      else if (arg == "--watermark-text") a.watermarkText = value;
      else Usage("unknown option " + std::string(arg));
    } else {
      std::string* slots[] = {&a.recordFile, &a.input, &a.output};
      if (positional >= 3) Usage("too many arguments");
      *slots[positional++] = argv[i];
    }
  }
  if (positional < 3) Usage("a record file, an input and an output are needed");
  return a;
}

// The same file under another name too (a link, "./a.jpg" for "a.jpg").
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec) && !ec;
}

// The peak of this process's own address space: getrusage would also count the peak of the
// program that started it, which the kernel carries across exec.
double PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments args = Parse(argc, argv);
  const auto start = std::chrono::steady_clock::now();
  try {
    // Refused before anything is read: the render would replace the file it reads.
    if (SameFile(args.output, args.input))
      throw std::runtime_error("the output " + args.output + " is the input: refused, the picture is kept");
    if (SameFile(args.output, args.recordFile))
      throw std::runtime_error("the output " + args.output + " is the record file: refused, it is kept");
    const RecordFileContent records = ReadRecordFile(args.recordFile);
    if (records.kind == RecordFileKind::NotARecordFile)
      throw std::runtime_error(args.recordFile + " is missing or is not a record file");
    if (records.records.empty()) throw std::runtime_error(args.recordFile + " holds no record");
    const int record = args.record.value_or(static_cast<int>(records.records.size()) - 1);
    if (record >= static_cast<int>(records.records.size()))
      throw std::runtime_error(args.recordFile + " has no record " + std::to_string(record));

    TLomoProcessor engine;
    engine.SetUseOwnIEBitmapArray(true);  // as the headless renderer
    engine.SetSavesOnly(true);
    if (!args.watermarkText.empty()) {
      TExportSettings mark;
      mark.WatermarkType = TWatermarkType::wmtText;
      mark.WatermarkText = args.watermarkText;
      mark.WatermarkHeight = 5;
      mark.WatermarkTransparency = 50;
      mark.WatermarkPosition = TWatermarkPosition::wmpSE;
      engine.SetWaterMarkSettings(mark);
    }
    // The engine keeps the file's name (its metadata goes into the output) and renders the
    // upright pixels it is given for it.
    const std::optional<ExifInfo> exif = ReadExif(args.input);
    int fullHeight = 0;
    if (exif && exif->orientation > 1) {
      engine.SetBaseImageFileName(args.input);
      engine.SetBaseImageFull(UprightForExifOrientation(LoadImageFile(args.input), exif->orientation));
      engine.SetSourceTurnedUpright(true);
      engine.PrepairImage(args.input);
      fullHeight = engine.GetImageFullSize().Y;
    } else {
      // As the headless renderer: the picture is read by the render itself, and the preview
      // it returns to afterwards is a small one nobody looks at.
      fullHeight = ReadPictureSize(args.input).height;
      engine.SetResultImageHeight(kRendererPreviewHeight);
      engine.SetBaseImageFileName(args.input);
      engine.SetForceFullReload();
    }
    const int height = args.height > 0 ? args.height : fullHeight;
    engine.SaveAs(args.output, records.records[static_cast<std::size_t>(record)], height, args.quality);

    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const PictureSize written = ReadPictureSize(args.output);
    std::printf("wall_ms=%.1f max_rss_mb=%.1f width=%d height=%d\n", ms,
                PeakResidentKb() / 1024.0, written.width, written.height);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_driver: %s\n", e.what());
    return 1;
  }
}
