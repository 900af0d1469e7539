/*
 * Runs the sample picture generator as a child process and checks the folder it leaves behind,
 * then calls DrawSample directly to check that drawing repeats. The first test reads real files
 * back from a temporary folder; the second compares bitmaps in memory and needs no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "test_folders.h"
#include "tools/sample_pictures/scenes.h"

namespace quintaro::sample_pictures {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

TEST(SamplePictures, TheGeneratorWritesThirtyPicturesAndTheirCredits) {
  TempFolder folder;
  ProcessOptions options;
  options.program = QUINTARO_SAMPLE_PICTURES_GENERATOR;
  options.arguments = {(folder / "sample_images").string()};
  options.timeout = std::chrono::seconds(120);
  const ProcessResult result = RunChildProcess(options);
  ASSERT_TRUE(result.Succeeded()) << result.standardError;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE(n);
    const Bitmap picture = LoadImageFile(folder / "sample_images" / (std::to_string(n) + ".jpg"));
    EXPECT_EQ(picture.Width(), 900);
    EXPECT_EQ(picture.Height(), 600);  // the height a shared template's pictures have
  }
  // With the loop above, this pins the count: 1 to 30 must load and 31 must not exist.
  EXPECT_FALSE(fs::exists(folder / "sample_images" / "31.jpg"));
  const std::string credits = ReadWholeFile(folder / "sample_images" / "credits.txt");
  EXPECT_EQ(credits, CreditsFile());
  // CreditsFile() supplies the expected text, so this separate look for an entry 30 catches a list
  // that is short on both sides.
  EXPECT_NE(credits.find("\n30\t"), std::string::npos);
}

TEST(SamplePictures, EverySampleIsDrawnTheSameEachTimeAndDiffersFromTheOthers) {
  const Bitmap first = DrawSample(7, 90, 60);
  EXPECT_EQ(first, DrawSample(7, 90, 60));
  EXPECT_NE(first, DrawSample(8, 90, 60));
  EXPECT_NE(first, DrawSample(13, 90, 60));  // the same light, another landscape
}

}  // namespace
}  // namespace quintaro::sample_pictures
