// The whole-process renderer (bench/render_driver), as a comparison run or a person uses it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/params_record.h"
#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "platform/exif.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

#ifdef QUINTARO_RENDER_DRIVER

// Runs the renderer as a child process and stops waiting after a minute, so a hang fails the test
// and does not block the suite. The arguments are the record file, the source and the output, then
// options.
ProcessResult RunDriver(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = QUINTARO_RENDER_DRIVER;
  options.arguments = std::move(arguments);
  options.timeout = std::chrono::seconds(60);
  return RunChildProcess(std::move(options));
}

// Averages the colour bytes of all channels together, on a scale of 0 to 255. It goes row by row
// over three bytes a pixel, so padding at a row's end never counts. The picture must not be empty,
// since the sum is divided by its size.
double MeanValue(const fs::path& file) {
  const Bitmap picture = LoadImageFile(file);
  double sum = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width() * 3; ++x) sum += picture.Row(y)[x];
  return sum / (3.0 * picture.Width() * picture.Height());
}

// An edit history starts with an empty record; its last one is the edit's current state.
TEST(RenderDriver, RendersTheLastRecordUnlessToldWhich) {
  TempFolder folder;
  Bitmap grey(32, 24);
  for (int y = 0; y < grey.Height(); ++y) std::fill_n(grey.Row(y), grey.Width() * 3, std::uint8_t{128});
  const fs::path source = folder / "grey.png", history = folder / "grey.qvh";
  SaveImageFile(grey, source);
  // The order carries the test: index 0 is the empty record and renders nearly black, index 1 is
  // neutral and keeps the grey at about 128, so the mean tells which one was used.
  const std::vector<TLomoProcessorParamsV2> records = {TLomoProcessorParamsV2{}, NeutralParams()};
  WriteRecordFile(history, records);

  const ProcessResult last = RunDriver({history.string(), source.string(), (folder / "last.png").string()});
  ASSERT_TRUE(last.Succeeded()) << last.Describe("render_driver");
  EXPECT_NEAR(MeanValue(folder / "last.png"), 128, 2);

  const ProcessResult first =
      RunDriver({history.string(), source.string(), (folder / "first.png").string(), "--record", "0"});
  ASSERT_TRUE(first.Succeeded()) << first.Describe("render_driver");
  EXPECT_LT(MeanValue(folder / "first.png"), 10);  // the empty record, asked for

  // With two records the valid indexes are 0 and 1. One past the end must fail without leaving an
  // output file.
  EXPECT_EQ(RunDriver({history.string(), source.string(), (folder / "x.png").string(), "--record", "2"}).exitCode, 1);
  EXPECT_FALSE(fs::exists(folder / "x.png"));
  EXPECT_NE(RunDriver({"--help"}).standardOutput.find("default: the last"), std::string::npos);
}

// The turned pixels say so: a viewer that follows the tag shows them as the editor does.
TEST(RenderDriver, APictureTurnedUprightIsMarkedUpright) {
  TempFolder folder;
  const fs::path history = folder / "neutral.qvh", out = folder / "out.jpg";
  WriteRecordFile(history, std::vector<TLomoProcessorParamsV2>{NeutralParams()});
  const fs::path sideways = fs::path(QUINTARO_TESTDATA_DIR) / "turned_sideways.jpg";
  // Orientation 6 asks a viewer for a quarter turn. A source without it would let the test pass
  // with nothing turned.
  ASSERT_EQ(ReadExif(sideways)->orientation, 6);
  const ProcessResult result = RunDriver({history.string(), sideways.string(), out.string()});
  ASSERT_TRUE(result.Succeeded()) << result.Describe("render_driver");
  EXPECT_EQ(ReadPictureSize(out), (PictureSize{20, 40}));
  const std::optional<ExifInfo> exif = ReadExif(out);
  ASSERT_TRUE(exif);
  // Orientation 1 means shown as stored. Had the 6 been copied along, a viewer would turn the
  // upright pixels a second time.
  EXPECT_EQ(exif->orientation, 1);
}

TEST(RenderDriver, NeverWritesOverItsInputOrRecordFile) {
  TempFolder folder;
  const fs::path source = folder / "in.jpg", history = folder / "h.qvh";
  fs::copy_file(fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg", source);
  WriteRecordFile(history, std::vector<TLomoProcessorParamsV2>{NeutralParams()});
  const std::string picture = ReadWholeFile(source), records = ReadWholeFile(history);
  fs::create_symlink(source, folder / "link.jpg");
  // Comparing path strings would miss two of these four: the one with a "." in it and the symbolic
  // link both lead to the source under another spelling.
  for (const fs::path& output : {source, folder / "." / "in.jpg", folder / "link.jpg", history}) {
    const ProcessResult result = RunDriver({history.string(), source.string(), output.string()});
    EXPECT_EQ(result.exitCode, 1) << output;
    // The exit code is 1 for other failures as well, such as a record index out of range, so the
    // message has to show that this was a refusal.
    EXPECT_NE(result.standardError.find("refused"), std::string::npos) << result.standardError;
  }
  // A refusal that came after the output was opened could already have emptied the file, so the
  // contents are compared too.
  EXPECT_EQ(ReadWholeFile(source), picture);
  EXPECT_EQ(ReadWholeFile(history), records);
}

#endif  // QUINTARO_RENDER_DRIVER

}  // namespace
}  // namespace quintaro
