#include <gtest/gtest.h>

#include <sys/resource.h>

#include <ImfArray.h>
#include <ImfHeader.h>
#include <ImfRgbaFile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "jpeg_restarts.h"
#include "test_folders.h"
#include "tools/hdr_common/tone_mapping.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

const fs::path kTools = fs::path(QUINTARO_BIN_DIR) / "tools";

ProcessResult RunTool(const std::string& tool, std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = kTools / tool;
  options.arguments = std::move(arguments);
  options.timeout = std::chrono::seconds(30);
  return RunChildProcess(options);
}

struct Rgba {
  float r, g, b, a;
};

// A small scene: a grey ramp 0.01..1 on the top rows, mid grey, a white highlight 40 times
// brighter than the ramp's end, a blue highlight, and broken values.
constexpr int kWidth = 40, kHeight = 20;
Rgba SceneAt(int x, int y) {
  if (y < 4) {
    const float v = 0.01f * std::pow(100.0f, x / float(kWidth - 1));
    return {v, v, v, 1};
  }
  if (y < 12 && x < 20) return {0.18f, 0.18f, 0.18f, 1};
  if (y < 12) return {40, 40, 40, 1};
  if (x < 20) return {0.2f, 0.3f, 30, 0.5f};
  if (x == 20) return {std::numeric_limits<float>::quiet_NaN(), -1, std::numeric_limits<float>::infinity(), 1};
  return {0.05f, 0.05f, 0.05f, 1};
}

void WriteScene(const fs::path& file) {
  Imf::Header header(kWidth, kHeight);
  Imf::RgbaOutputFile out(file.c_str(), header, Imf::WRITE_RGBA);
  Imf::Array2D<Imf::Rgba> pixels(kHeight, kWidth);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgba p = SceneAt(x, y);
      pixels[y][x] = Imf::Rgba(p.r, p.g, p.b, p.a);
    }
  out.setFrameBuffer(&pixels[0][0], 1, kWidth);
  out.writePixels(kHeight);
}

std::vector<Rgba> ReadExrPixels(const fs::path& file, int& width, int& height) {
  Imf::RgbaInputFile in(file.c_str());
  const Imath::Box2i window = in.dataWindow();
  width = window.max.x - window.min.x + 1;
  height = window.max.y - window.min.y + 1;
  Imf::Array2D<Imf::Rgba> pixels(height, width);
  // Addressed in file coordinates, computed on addresses (the window may lie far out).
  const std::int64_t shift = std::int64_t{window.min.x} + std::int64_t{window.min.y} * width;
  in.setFrameBuffer(reinterpret_cast<Imf::Rgba*>(reinterpret_cast<std::uintptr_t>(&pixels[0][0]) -
                                                 static_cast<std::uintptr_t>(shift) * sizeof(Imf::Rgba)),
                    1, width);
  in.readPixels(window.min.y, window.max.y);
  std::vector<Rgba> result;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      result.push_back({pixels[y][x].r, pixels[y][x].g, pixels[y][x].b, pixels[y][x].a});
  return result;
}

// Channel c (0 red, 1 green, 2 blue) of a loaded picture.
int At(const Bitmap& picture, int x, int y, int c) { return picture.Row(y)[x * 3 + (2 - c)]; }

double Luminance(const Rgba& p) { return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b; }

TEST(HdrTools, SquishedHighlightsEndBelowWhiteAndKeepTheirOrder) {
  TempFolder folder;
  const fs::path scene = folder / "scene one.exr", squished = folder / "tmp.exr";
  WriteScene(scene);
  const ProcessResult squish = RunTool("hdr_squish", {"-i", scene.string(), "-o", squished.string()});
  ASSERT_TRUE(squish.Succeeded()) << squish.Describe("hdr_squish");

  int width = 0, height = 0;
  const std::vector<Rgba> out = ReadExrPixels(squished, width, height);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  for (const Rgba& p : out) {
    for (float v : {p.r, p.g, p.b}) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 0.951f);
    }
  }
  auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y) * width + x]; };
  for (int x = 1; x < kWidth; ++x) EXPECT_GT(Luminance(at(x, 0)), Luminance(at(x - 1, 0))) << x;
  EXPECT_GT(Luminance(at(30, 8)), Luminance(at(kWidth - 1, 0)));  // highlight above the ramp's end
  EXPECT_GT(at(30, 8).r, 0.8f);                                    // near white, not clipped
  EXPECT_FLOAT_EQ(at(30, 8).r, at(30, 8).g);                       // grey stays grey
  EXPECT_GT(at(5, 15).b, at(5, 15).g * 5);                         // blue stays blue
  EXPECT_FLOAT_EQ(at(5, 15).a, 0.5f);                              // alpha kept
  EXPECT_GT(Luminance(at(5, 8)), 0.02);                            // mid grey not crushed
  EXPECT_LT(Luminance(at(5, 8)), 0.3);

  const fs::path jpeg = folder / "scene one.exr.jpg";
  const ProcessResult convert =
      RunTool("hdr_convert", {"-s", "1", "-i", squished.string(), "-o", jpeg.string()});
  ASSERT_TRUE(convert.Succeeded()) << convert.Describe("hdr_convert");
  const Bitmap shown = LoadImageFile(jpeg);
  ASSERT_EQ(shown.Width(), kWidth);
  ASSERT_EQ(shown.Height(), kHeight);
  for (int c = 0; c < 3; ++c) {
    EXPECT_LT(At(shown, 30, 8, c), 255);  // the highlight is below white
    EXPECT_GT(At(shown, 30, 8, c), 225);
  }
  EXPECT_GT(At(shown, 30, 8, 1), At(shown, 10, 8, 1) + 60);  // and well above mid grey
  EXPECT_GT(At(shown, 10, 8, 1), 40);

  // Without squishing the same highlight is clipped: the reason for the first step.
  const fs::path clipped = folder / "clipped.jpg";
  ASSERT_TRUE(RunTool("hdr_convert", {"-i", scene.string(), "-o", clipped.string()}).Succeeded());
  EXPECT_EQ(At(LoadImageFile(clipped), 30, 8, 1), 255);
}

TEST(HdrTools, ConvertShrinksByAWholeFactor) {
  TempFolder folder;
  WriteScene(folder / "a.exr");
  ASSERT_TRUE(RunTool("hdr_convert", {"-s", "3", "-i", (folder / "a.exr").string(), "-o",
                                      (folder / "a.jpg").string()})
                  .Succeeded());
  EXPECT_EQ(ReadPictureSize(folder / "a.jpg"), (PictureSize{14, 7}));
  EXPECT_TRUE(testing_support::RestartsEveryRow(ReadWholeFile(folder / "a.jpg")));  // decoded in parts
}

TEST(HdrTools, FailuresAreReportedAndLeaveNoOutput) {
  TempFolder folder;
  WriteFileAtomically(folder / "not.exr", "plain text");
  WriteFileAtomically(folder / "old.jpg", "the user's old file");
  for (const char* tool : {"hdr_squish", "hdr_convert"}) {
    const ProcessResult missing = RunTool(tool, {"-i", (folder / "missing.exr").string(), "-o",
                                                 (folder / "out.jpg").string()});
    EXPECT_EQ(missing.exitCode, 1) << tool;
    EXPECT_NE(missing.standardError.find("missing.exr"), std::string::npos) << tool;
    const ProcessResult broken = RunTool(tool, {"-i", (folder / "not.exr").string(), "-o",
                                                (folder / "old.jpg").string()});
    EXPECT_EQ(broken.exitCode, 1) << tool;
    EXPECT_EQ(ReadWholeFile(folder / "old.jpg"), "the user's old file") << tool;
    EXPECT_EQ(RunTool(tool, {"-x"}).exitCode, 2) << tool;
    EXPECT_EQ(RunTool(tool, {"-i", "a.exr"}).exitCode, 2) << tool;
    const ProcessResult help = RunTool(tool, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << tool;
    EXPECT_NE(help.standardOutput.find("-i <"), std::string::npos) << tool;
  }
  EXPECT_NE(RunTool("hdr_squish", {"-h"}).standardOutput.find("Reinhard"), std::string::npos);
  EXPECT_EQ(RunTool("hdr_squish", {"-s", "1", "-i", "a", "-o", "b"}).exitCode, 2);
  EXPECT_EQ(RunTool("hdr_convert", {"-s", "0", "-i", "a", "-o", "b"}).exitCode, 2);
  EXPECT_FALSE(fs::exists(folder / "out.jpg"));
}

TEST(HdrTools, ConvertWritesOnlyToJpegNames) {
  TempFolder folder;
  WriteScene(folder / "a.exr");
  for (const char* name : {"x.png", "x.exr", "x", "x.jpg.tif"}) {
    const ProcessResult refused = RunTool("hdr_convert", {"-i", (folder / "a.exr").string(), "-o", (folder / name).string()});
    EXPECT_EQ(refused.exitCode, 2) << name;
    EXPECT_NE(refused.standardError.find("not named .jpg or .jpeg"), std::string::npos) << refused.standardError;
    EXPECT_FALSE(fs::exists(folder / name)) << name;
  }
  for (const char* name : {"x.jpg", "X.JPEG"})
    EXPECT_TRUE(RunTool("hdr_convert", {"-i", (folder / "a.exr").string(), "-o", (folder / name).string()}).Succeeded())
        << name;
}

// Each tool with an output of its kind.
const std::pair<const char*, const char*> kToolOutputs[] = {{"hdr_squish", "old.exr"},
                                                             {"hdr_convert", "old.jpg"}};

// A full disk, made by a file size limit the tool inherits (with the signal that would end
// it ignored, so its writes fail as on a full disk): the old output stays as it was.
TEST(HdrTools, FullDiskKeepsTheOldOutput) {
  TempFolder folder;
  WriteScene(folder / "scene.exr");
  for (const auto& [tool, leaf] : kToolOutputs) {
    const fs::path output = folder / leaf;
    WriteFileAtomically(output, "the user's old file");
    ProcessOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\"",
                         (kTools / tool).string(), "-i", (folder / "scene.exr").string(), "-o",
                         output.string()};
    options.timeout = std::chrono::seconds(30);
    const ProcessResult full = RunChildProcess(options);
    EXPECT_EQ(full.exitCode, 1) << full.Describe(tool);
    EXPECT_NE(full.standardError.find(output.string()), std::string::npos) << full.standardError;
    EXPECT_TRUE(ReadWholeFile(output) == "the user's old file") << tool << ": the old file was replaced";
  }
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 3);  // the scene and the two old files: no temporary left behind
}

// Files that once made the tools take gigabytes, overflow a pointer or read memory no file
// gave. Each is refused (the one valid picture among them squished) and the old output
// kept, and no run of either tool takes more than 600 MB.
TEST(HdrTools, FilesThatFooledTheReaderAreRefusedInLittleMemory) {
  const fs::path inputs = fs::path(QUINTARO_FUZZ_DIR) / "regressions" / "exr_tools";
  struct Case {
    const char* file;
    const char* refusal;  // part of the message; nullptr: hdr_squish writes the picture
  };
  const Case cases[] = {
      // Lines of 20 million pixels in a header that names its compression twice.
      {"exr_tools_2GB.exr", "damaged OpenEXR header"},
      {"exr_two_data_windows_26GB.exr", "damaged OpenEXR header"},
      // 16M x 16 pixels backed by one sample a line of a channel the tools do not read.
      {"exr_other_channel_one_sample_a_line_4GB.exr", "no R, G, B, Y or A channel"},
      {"exr_16M_wide_band_8GB.exr", "shorter than the picture"},
      {"exr_rle_wider_window_uninit_pixels.exr", "shorter than the picture"},
      {"exr_zip_wider_window_uninit_pixels.exr", "shorter than the picture"},
      // A valid line of 65536 pixels a thousand million lines down.
      {"exr_far_data_window.exr", nullptr},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    for (const auto& [tool, leaf] : kToolOutputs) {
      const fs::path output = folder / leaf;
      WriteFileAtomically(output, "the user's old file");
      const ProcessResult run = RunTool(tool, {"-i", (inputs / c.file).string(), "-o", output.string()});
      if (!c.refusal && std::string(tool) == "hdr_squish") {
        ASSERT_TRUE(run.Succeeded()) << run.Describe(tool);
        int width = 0, height = 0;
        ReadExrPixels(output, width, height);
        EXPECT_EQ(width, 65536);
        EXPECT_EQ(height, 1);
        continue;
      }
      EXPECT_EQ(run.exitCode, 1) << c.file << " " << run.Describe(tool);
      if (c.refusal) {
        EXPECT_NE(run.standardError.find(c.refusal), std::string::npos) << run.standardError;
      }
      EXPECT_TRUE(ReadWholeFile(output) == "the user's old file") << c.file << " " << tool << ": replaced";
    }
  }
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 600 * 1024) << "kB at the peak of the tools' runs";
}

TEST(HdrTools, SrgbEncodingOfLinearValues) {
  struct Case {
    float linear;
    int encoded;
  };
  const Case cases[] = {{0.0f, 0},     {-1.0f, 0},   {0.001f, 3},  {0.0031308f, 10}, {0.18f, 118},
                        {0.5f, 188},   {0.95f, 249}, {1.0f, 255},  {7.0f, 255},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(hdr::LinearToSrgb8(c.linear), c.encoded) << c.linear;
}

}  // namespace
}  // namespace quintaro
