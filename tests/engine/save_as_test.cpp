// Rendering to a file: sizes, formats and options read back with the image layer and with
// exiftool, the copied metadata, and the engine's preview after a save that worked or failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/lomo_processor.h"
#include "platform/buffer_pool.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "test_pictures.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() /
           ("quintaro_save_as_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// exiftool's values of the named tags ("-Orientation#" gives the number), by tag name.
std::map<std::string, std::string> ExifTool(const fs::path& file, std::vector<std::string> tags) {
  ProcessOptions options;
  options.program = "exiftool";
  options.arguments = {"-s", "-s"};
  options.arguments.insert(options.arguments.end(), tags.begin(), tags.end());
  options.arguments.push_back(file.string());
  options.timeout = std::chrono::seconds(60);
  const ProcessResult result = RunChildProcess(options);
  CheckProcessSucceeded(result, "exiftool");
  std::map<std::string, std::string> values;
  std::istringstream lines(result.standardOutput);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return values;
}

void RunExifTool(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = "exiftool";
  options.arguments = std::move(arguments);
  options.timeout = std::chrono::seconds(60);
  CheckProcessSucceeded(RunChildProcess(options), "exiftool");
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A record with something in the stages, the layer and the frame.
TLomoProcessorParamsV2 EditedRecord() {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Brightness = 25;
  r.ApplyLayer = 1;
  r.LayerParams.LayerBlendMode = ielScreen;
  r.LayerParams.LayerTransparency = 100;
  r.LayerParams.LayerBlur = 10;
  return r;
}

class SaveAsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = folder.path / "source.jpg";
    SaveImageFile(test::RandomPicture(400, 300, PixelFormat::Bgr24, 3, 64), source);
  }

  // The screen engine's preview at height 60.
  Bitmap Preview(TLomoProcessor& engine, const TLomoProcessorParamsV2& record) {
    engine.PrepairImage(source);
    engine.ApplyEffects(record);
    return engine.BitmapWithEffects();
  }

  TempFolder folder;
  fs::path source;
};

TEST_F(SaveAsTest, FormatsSizesAndOptionsReadBack) {
  TLomoProcessor engine;
  engine.PrepairImage(source);
  const TLomoProcessorParamsV2 record = EditedRecord();

  const fs::path jpg = folder.path / "out.jpg";
  engine.SaveAs(jpg, record, 120, 80);
  EXPECT_EQ(ReadPictureSize(jpg), (PictureSize{160, 120}));
  auto tags = ExifTool(jpg, {"-FileType", "-ImageSize", "-JPEGQualityEstimate"});
  EXPECT_EQ(tags["FileType"], "JPEG");
  EXPECT_EQ(tags["ImageSize"], "160x120");
  EXPECT_EQ(tags["JPEGQualityEstimate"], "80");

  const fs::path tif = folder.path / "out.TIF";
  engine.SaveAs(tif, record, 120, 80);
  EXPECT_EQ(LoadImageFile(tif).Width(), 160);
  tags = ExifTool(tif, {"-FileType", "-ImageSize", "-Compression"});
  EXPECT_EQ(tags["FileType"], "TIFF");
  EXPECT_EQ(tags["ImageSize"], "160x120");
  EXPECT_EQ(tags["Compression"], "JPEG");

  const fs::path png = folder.path / "out.png";
  TLomoProcessorParamsV2 framed = record;
  framed.ApplyFrame = 1;
  framed.FrameWidth = 50;  // 8 pixels on the larger side of 160
  engine.SaveAs(png, framed, 120, 80);
  EXPECT_EQ(LoadImageFile(png).Height(), 128);
  tags = ExifTool(png, {"-FileType", "-ImageSize"});
  EXPECT_EQ(tags["FileType"], "PNG");
  EXPECT_EQ(tags["ImageSize"], "168x128");
  // The first IDAT's zlib header says "maximum compression".
  const std::string bytes = FileBytes(png);
  const auto idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(bytes[idat + 4]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[idat + 5]) >> 6, 3);

  // The same rendering as a preview engine at that height, uncached.
  TLomoProcessor reference;
  reference.SetResultImageHeight(120);
  reference.PrepairImage(source);
  reference.ApplyEffects(framed);
  EXPECT_EQ(LoadImageFile(png), reference.BitmapWithEffects());
}

TEST_F(SaveAsTest, TheCopiedMetadataDescribesTheWrittenPicture) {
  const fs::path thumbnail = folder.path / "thumb.jpg";
  SaveImageFile(test::RandomPicture(40, 30, PixelFormat::Bgr24, 4), thumbnail);
  RunExifTool({"-overwrite_original", "-Orientation#=6", "-Make=Quintaro Test",
               "-ExifImageWidth=400", "-ExifImageHeight=300",
               "-ThumbnailImage<=" + thumbnail.string(), source.string()});
  ASSERT_EQ(ExifTool(source, {"-Orientation#"})["Orientation"], "6");

  TLomoProcessor engine;
  engine.PrepairImage(source);
  const fs::path out = folder.path / "out.jpg";
  engine.SaveAs(out, EditedRecord(), 150, 90);
  auto tags = ExifTool(out, {"-Orientation#", "-Make", "-ExifImageWidth", "-ExifImageHeight",
                             "-ThumbnailImage", "-ImageSize"});
  // The pixels are rendered as the source stores them, not turned: a viewer must still turn
  // them as it turns the source.
  EXPECT_EQ(tags["Orientation"], "6");
  EXPECT_EQ(tags["Make"], "Quintaro Test");
  EXPECT_EQ(tags["ImageSize"], "200x150");
  EXPECT_EQ(tags["ExifImageWidth"], "200");
  EXPECT_EQ(tags["ExifImageHeight"], "150");
  EXPECT_EQ(tags.count("ThumbnailImage"), 0u);
}

TEST_F(SaveAsTest, AnUprightSourceGivesAnUprightOrientation) {
  // A picture turned upright before it reaches the engine (Orientation 1), and one without
  // an orientation at all.
  RunExifTool({"-overwrite_original", "-Orientation#=1", source.string()});
  const fs::path bare = folder.path / "bare.jpg";
  SaveImageFile(test::RandomPicture(400, 300, PixelFormat::Bgr24, 5), bare);
  for (const auto& [file, expected] : {std::pair{source, std::string("1")}, {bare, std::string()}}) {
    TLomoProcessor engine;
    engine.PrepairImage(file);
    const fs::path out = folder.path / "out.jpg";
    engine.SaveAs(out, EditedRecord(), 150, 90);
    EXPECT_EQ(ExifTool(out, {"-Orientation#"})["Orientation"], expected) << file;
  }
}

// A picture stored sideways with Orientation 6 once came out at its stored size tagged
// upright, and showed sideways.
TEST_F(SaveAsTest, ASidewaysPictureStaysMarkedForTurning) {
  const fs::path sideways = folder.path / "sideways.jpg";
  fs::copy_file(fs::path(QUINTARO_TESTDATA_DIR) / "turned_sideways.jpg", sideways);
  TLomoProcessor engine;
  engine.PrepairImage(sideways);
  const fs::path out = folder.path / "out.jpg";
  engine.SaveAs(out, NeutralParams(), 20, 90);
  auto tags = ExifTool(out, {"-Orientation#", "-ImageSize"});
  EXPECT_EQ(tags["Orientation"], "6");
  EXPECT_EQ(tags["ImageSize"], "40x20");
}

TEST_F(SaveAsTest, ThePreviewComesBackAfterASaveThatWorkedOrFailed) {
  TLomoProcessor engine;
  engine.SetResultImageHeight(60);
  engine.SetImageSimplification(2);
  const TLomoProcessorParamsV2 record = EditedRecord();
  const Bitmap before = Preview(engine, record);
  ASSERT_EQ(before.Height(), 30);
  const Bitmap sourcePixels = LoadImageFile(source);

  const fs::path existing = folder.path / "existing.jpg";
  {
    std::ofstream(existing) << "old";
  }
  // `rendered`: the save got as far as rendering, so the next preview runs every stage.
  auto expectPreviewAsBefore = [&](const char* what, bool rendered = true) {
    SCOPED_TRACE(what);
    EXPECT_EQ(engine.GetResultImageHeight(), 60);
    EXPECT_EQ(engine.GetImageSimplification(), 2);
    EXPECT_EQ(Preview(engine, record), before);
    EXPECT_EQ(engine.LastStageTrace().full, rendered);
    EXPECT_EQ(FileBytes(existing), "old");
    // The full picture is the source's again, whichever step the save stopped at.
    EXPECT_TRUE(engine.FullBitmapBeforeEffects() == sourcePixels);
  };

  // Unknown extension: a clear error before anything is rendered.
  try {
    engine.SaveAs(folder.path / "out.xyz", record, 300, 90);
    ADD_FAILURE() << "no error";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find(".xyz"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(folder.path / "out.xyz"));
  expectPreviewAsBefore("unknown extension", false);

  // Fails after rendering: the folder is missing.
  EXPECT_THROW(engine.SaveAs(folder.path / "missing" / "out.jpg", record, 300, 90), ImageError);
  expectPreviewAsBefore("missing folder");

  // Fails while drawing the watermark: the old file stays as it was.
  TExportSettings mark;
  mark.WatermarkType = TWatermarkType::wmtImage;
  mark.WatermarkFileName = folder.path / "no-such-mark.png";
  engine.SetWaterMarkSettings(mark);
  EXPECT_THROW(engine.SaveAs(existing, record, 300, 90), ImageError);
  expectPreviewAsBefore("missing watermark picture");

  // The bitmap given to the engine takes the place of the file.
  Bitmap white(40, 20);
  std::fill(white.Data(), white.Data() + white.SizeBytes(), std::uint8_t{255});
  engine.SetWatermarkIEBitmap(white);
  const fs::path out = folder.path / "marked.png";
  engine.SaveAs(out, NeutralParams(), 300, 90);
  EXPECT_EQ(ReadPictureSize(out), (PictureSize{400, 300}));
  expectPreviewAsBefore("after a save that worked");
}

// The render's full-size buffers go back to the system when it ends, not kept idle beside
// the preview's for as long as the editor's engines live.
TEST_F(SaveAsTest, TheRendersBuffersAreGivenBackAfterIt) {
  const fs::path large = folder.path / "large.jpg";
  SaveImageFile(test::RandomPicture(1200, 900, PixelFormat::Bgr24, 4, 64), large);
  TLomoProcessor engine;
  engine.SetResultImageHeight(60);
  engine.PrepairImage(large);
  engine.ApplyEffects(EditedRecord());
  engine.SaveAs(folder.path / "out.jpg", EditedRecord(), 900, 90);
  EXPECT_EQ(ReadPictureSize(folder.path / "out.jpg"), (PictureSize{1200, 900}));
  EXPECT_TRUE(PooledPixelBuffers::Open());
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 0u);
}

TEST_F(SaveAsTest, AnEngineWithoutASourceFileCannotSave) {
  TLomoProcessor engine;
  engine.PrepairImage(test::RandomPicture(40, 30, PixelFormat::Bgr24, 9));
  EXPECT_THROW(engine.SaveAs(folder.path / "out.jpg", NeutralParams(), 30, 90), ImageError);
  EXPECT_FALSE(fs::exists(folder.path / "out.jpg"));
}

}  // namespace
}  // namespace quintaro
