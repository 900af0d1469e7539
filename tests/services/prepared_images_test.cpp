#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bitmap_io/jpeg_bitmap.h"
#include "platform/atomic_file.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"
#include "services/files/picture_lock.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/prepared_descriptions.h"
#include "services/export/quintaro_io.h"
#include "services/files/file_operations.h"
#include "services/sidecars/screen_copies.h"
#include "services/sidecars/sidecar_names.h"
#include "services/sidecars/sidecar_text.h"
#include "raw_fixtures.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::PatternPicture;
using testing_support::TempFolder;
using testing_support::WritePatternPicture;

TEditGeometry Turned(int degrees) {
  TEditGeometry geometry;
  geometry.OrientationCorectionAngle = degrees;
  return geometry;
}

TEditGeometry Cropped(PercentRect crop) {
  TEditGeometry geometry;
  geometry.CropRectangle = crop;
  return geometry;
}

TEST(PreparedCopy, WhenACopyIsNeeded) {
  struct Case {
    const char* name;
    const char* file;
    int exifAngle;
    TEditGeometry geometry;
    bool needed;
  };
  TEditGeometry lens;
  lens.LensDistortion = 12;
  TEditGeometry straightened;
  straightened.RotationAngle = -0.125;
  TEditGeometry perspective;
  perspective.PerspectiveCorrection = -3;
  const Case cases[] = {
      {"plain JPEG", "a.jpg", 0, {}, false},
      {"every readable extension", "a.TIFF", 0, {}, false},
      {"Exif orientation 6", "a.jpg", 270, {}, true},
      {"the user's quarter turn", "a.png", 0, Turned(90), true},
      {"GIF with neutral geometry", "a.gif", 0, {}, true},
      {"JPEG 2000 with neutral geometry", "a.jp2", 0, {}, true},
      {"left crop", "a.jpg", 0, Cropped({5, 0, 100, 100}), true},
      {"top crop", "a.jpg", 0, Cropped({0, 5, 100, 100}), true},
      {"right crop alone", "a.jpg", 0, Cropped({0, 0, 95, 100}), true},
      {"bottom crop alone", "a.bmp", 0, Cropped({0, 0, 100, 60}), true},
      {"lens only", "a.jpg", 0, lens, true},
      {"straightened", "a.jpg", 0, straightened, true},
      {"perspective", "a.jpeg", 0, perspective, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreparedCopyNeeded(c.file, c.exifAngle, c.geometry), c.needed);
  }
}

TEST(PreparedCopy, CurrentSourceIsTheCopyTheSidecarPictureOrTheWorkingFile) {
  TempFolder folder;
  const fs::path working = folder / "a.jpg";
  EXPECT_EQ(CurrentSourceFileName(working, true), folder / "Quintaro" / "a_rotated.jpg");
  EXPECT_EQ(CurrentSourceFileName(working, false), working);
  fs::create_directories(folder / "Quintaro");
  WritePatternPicture(folder / "Quintaro" / "a.jpg", 4, 4);
  EXPECT_EQ(CurrentSourceFileName(working, false), folder / "Quintaro" / "a.jpg");
}

TEST(PreparedCopy, QuarterTurnsAreLosslessAndOnlyTheRestIsTransformed) {
  const Bitmap picture = PatternPicture(30, 20);
  // Exif 270 plus the user's 180: turned by 90, pixel for pixel.
  EXPECT_EQ(MakePreparedBitmap(picture, Turned(180), 270), QuarterTurn(picture, 90));
  EXPECT_EQ(MakePreparedBitmap(picture, TEditGeometry{}, 0), picture);
  // Five degrees more keeps the portrait's size.
  TEditGeometry straightened = Turned(0);
  straightened.RotationAngle = 5;
  const Bitmap portrait = MakePreparedBitmap(picture, straightened, 270);
  EXPECT_EQ(portrait.Width(), 20);
  EXPECT_EQ(portrait.Height(), 30);
}

TEST(PreparedCopy, PercentCropRoundsHalfToEven) {
  // On 6 pixels 10 % is 0.5 -> 0 and 90 % is 4.5 -> 4: columns and rows 0..4.
  const Bitmap picture = PatternPicture(6, 11);
  const Bitmap cropped = MakePreparedBitmap(picture, Cropped({10, 10, 90, 90}), 0);
  ASSERT_EQ(cropped.Width(), 5);
  ASSERT_EQ(cropped.Height(), 9);  // 10 % of 10 rows is 1, 90 % is 9: rows 1..9
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 5 * 3; ++x) ASSERT_EQ(cropped.Row(y)[x], picture.Row(y + 1)[x]);
  // Fractions of a percent are kept: on 201 x 101 pixels 33.3333 % is 66.67 -> 67,
  // 66.6667 % is 133.33 -> 133, 10.5 % is 10.5 -> 10 and 90.25 % is 90.25 -> 90.
  const Bitmap wide = PatternPicture(201, 101);
  const Bitmap fraction = MakePreparedBitmap(wide, Cropped({33.3333, 10.5, 66.6667, 90.25}), 0);
  ASSERT_EQ(fraction.Width(), 67);
  ASSERT_EQ(fraction.Height(), 81);
  EXPECT_EQ(fraction.Row(0)[0], wide.Row(10)[3 * 67]);
  // Tiny pictures keep at least one pixel.
  const Bitmap one = MakePreparedBitmap(PatternPicture(1, 1), Cropped({10, 20, 30, 40}), 0);
  EXPECT_EQ(one.Width(), 1);
  EXPECT_EQ(one.Height(), 1);
}

TEST(PreparedCopy, AnExifSixJpegGetsAnUprightCopyDescribedAs270) {
  TempFolder folder;
  const fs::path working = folder / "portrait.jpg";
  testing_support::WriteJpegWithExif(working, 48, 32, 6, 0, 0);
  ASSERT_TRUE(PreparedCopyNeeded(working, TEditGeometry{}));

  const TPreparedCopy copy = EnsurePreparedCopy(working, TEditGeometry{});
  EXPECT_TRUE(copy.made);
  EXPECT_EQ(copy.file, folder / "Quintaro" / "portrait_rotated.jpg");
  // The same as the source turned by QuarterTurn, saved the same way.
  SavePreparedPicture(QuarterTurn(LoadImageFile(working), 270), folder / "expected.jpg", working);
  EXPECT_EQ(LoadImageFile(copy.file), LoadImageFile(folder / "expected.jpg"));
  EXPECT_EQ(ReadPictureSize(copy.file), (PictureSize{32, 48}));
  const std::string nfo = ReadWholeFile(PreparedDescriptionFileName(working));
  EXPECT_EQ(SplitSidecarLines(nfo).at(5), "270");
  // The copy's own Exif says it is upright.
  EXPECT_EQ(TFileOperations::GetRotationAngleFromExifData(copy.file), 0);

  // Unchanged geometry: reused. A fraction in the description's line 5: made again.
  EXPECT_FALSE(EnsurePreparedCopy(working, TEditGeometry{}).made);
  WriteFileAtomically(PreparedDescriptionFileName(working), "0\r\n0\r\n0\r\n100\r\n100\r\n270.5\r\n0\r\n0\r\n");
  EXPECT_TRUE(EnsurePreparedCopy(working, TEditGeometry{}).made);
  // A description without its copy: made again.
  fs::remove(copy.file);
  EXPECT_TRUE(EnsurePreparedCopy(working, TEditGeometry{}).made);
  // The picture written anew after the copy (a RAW file developed again): made again.
  fs::last_write_time(copy.file, fs::last_write_time(working) - std::chrono::seconds(1));
  EXPECT_TRUE(EnsurePreparedCopy(working, TEditGeometry{}).made);
  EXPECT_FALSE(EnsurePreparedCopy(working, TEditGeometry{}).made);

  // Five degrees more keeps the portrait's size.
  TEditGeometry straightened;
  straightened.RotationAngle = 5;
  EXPECT_TRUE(EnsurePreparedCopy(working, straightened).made);
  EXPECT_EQ(ReadPictureSize(copy.file), (PictureSize{32, 48}));
  EXPECT_EQ(SplitSidecarLines(ReadWholeFile(PreparedDescriptionFileName(working))).at(0), "5");
}

TEST(PreparedCopy, AnExtensionWeDoNotWriteGetsACopyThatStillLoads) {
  TempFolder folder;
  const fs::path working = folder / "a.gif";
  SaveImageFile(PatternPicture(8, 6), folder / "a.png");
  fs::rename(folder / "a.png", working);  // detected by content
  const TPreparedCopy copy = EnsurePreparedCopy(working, TEditGeometry{});
  EXPECT_EQ(copy.file.filename(), "a_rotated.gif");
  EXPECT_EQ(LoadImageFile(copy.file), PatternPicture(8, 6));
}

// A copy made in a format that keeps every pixel is given as it decodes, so the window's
// screen image need not decode it again; a JPEG or BMP copy is not. The screen image is then
// what decoding the copy gives, fitted, in every case.
TEST(PreparedCopy, AMadeCopyThatKeepsEveryPixelIsGivenAsItDecodes) {
  Bitmap gray(31, 20, PixelFormat::Gray8);
  for (int y = 0; y < gray.Height(); ++y)
    for (int x = 0; x < gray.Width(); ++x) gray.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  Bitmap withAlpha = PatternPicture(31, 20);
  withAlpha.EnsureAlpha();
  for (int y = 0; y < withAlpha.Height(); ++y)
    for (int x = 0; x < withAlpha.Width(); ++x) withAlpha.AlphaRow(y)[x] = static_cast<std::uint8_t>(x * 8);
  struct Case {
    const char* name;
    const Bitmap& picture;
    const char* saveAs;   // written under this name,
    const char* working;  // then renamed to this one
    bool given;
  };
  const Bitmap colour = PatternPicture(31, 20);
  const Case cases[] = {
      {"PNG", colour, "a.png", "a.png", true},
      {"grey PNG", gray, "a.png", "a.png", true},
      {"PNG with alpha", withAlpha, "a.png", "a.png", true},
      {"TIFF", colour, "a.tif", "a.tif", true},
      {"grey TIFF", gray, "a.tif", "a.tif", true},
      {"PNG data under a name we do not write", colour, "a.png", "a.gif", true},
      {"JPEG", colour, "a.jpg", "a.jpg", false},
      {"BMP", colour, "a.bmp", "a.bmp", false},
  };
  TEditGeometry geometry = Cropped({10, 5, 90, 100});
  geometry.OrientationCorectionAngle = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path working = folder / c.working;
    SaveImageFile(c.picture, folder / c.saveAs);
    if (c.saveAs != std::string(c.working)) fs::rename(folder / c.saveAs, working);
    const TPreparedCopy copy = EnsurePreparedCopy(working, geometry);
    ASSERT_TRUE(copy.made);
    EXPECT_EQ(copy.picture.has_value(), c.given);
    if (copy.picture) {
      EXPECT_EQ(*copy.picture, LoadImageFile(copy.file));
    }
    EXPECT_FALSE(EnsurePreparedCopy(working, geometry).picture) << "a copy that matched was not made now";

    geometry.OrientationCorectionAngle = 270;  // a new turn makes the copy again
    const TPreparedScreenImage image = PrepairRotatedRedEyeRemovedImage(working, geometry, {50, 50});
    ASSERT_TRUE(image.copy.made);
    EXPECT_FALSE(image.copy.picture) << "not kept once the screen image is made";
    Bitmap expected = Resample(LoadImageFile(image.copy.file), image.screenImage.Width(), image.screenImage.Height(),
                               ResampleFilter::FastLinear);
    if (expected.IsGray()) expected = ToColor(expected);
    EXPECT_EQ(image.screenImage, expected);
    geometry.OrientationCorectionAngle = 90;
  }
}

TEST(ScreenBox, FitTable) {
  struct Case {
    int width, height;
    TScreenBox box;
    PictureSize fitted;
  };
  const Case cases[] = {
      {300, 200, {1200, 800}, {1200, 800}},    // small pictures are enlarged
      {6000, 4000, {1619, 1025}, {1538, 1025}},  // height-bound landscape
      {4000, 6000, {1619, 1025}, {683, 1025}},   // portrait
      {6000, 1000, {1619, 1025}, {1619, 270}},   // width-bound panorama
      {1000, 6000, {100, 1025}, {100, 600}},     // width-bound portrait
      {1, 1, {1200, 800}, {800, 800}},
      {1, 20000, {1200, 800}, {1, 800}},         // never 0 wide
      {20000, 1, {1200, 800}, {1200, 1}},
      {300, 200, {0, -5}, {1, 1}},               // a box of nothing counts as 1 x 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(FitIntoBox(c.width, c.height, c.box), c.fitted);
  }
  EXPECT_EQ(ScreenBoxOfWindow(1920, 1080), (TScreenBox{1619, 1025}));
  EXPECT_EQ(ScreenBoxOfWindow(200, 40), (TScreenBox{1, 1}));
}

struct ScreenCopyFixture : ::testing::Test {
  TempFolder folder;
  fs::path working = folder / "a.jpg";
  Bitmap screen;
  void SetUp() override { WritePatternPicture(working, 300, 200); }
};

TEST_F(ScreenCopyFixture, TheCacheIsUsedUntilTheBoxTheTurnOrThePictureChanges) {
  LogCapture log;
  EXPECT_FALSE(RememberOriginalResized(screen, working, 0, {1200, 800}));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "GetResizedOriginalInfo Enter", "trying to create TWicImage", "Load From File on TWicImage",
                             "Creating TImageEnView", "Assigning tWicImage", "Rotating if needed",
                             "Resample size: 200 300-> 800 1200", "Trying to Resize",
                             "Creating OriginalResizedToScreenSize", "Assigning to OriginalResized",
                             "Saving resized original", "SaveResizedOriginalInfo Enter"}));
  EXPECT_EQ(screen.Width(), 1200);
  EXPECT_EQ(ReadWholeFile(ScreenCopyDescriptionFileName(working)), "1200\r\n800\r\n0\r\n");
  EXPECT_EQ(ReadPictureSize(ScreenCopyFileName(working)), (PictureSize{1200, 800}));

  // Reopened: only the cached JPEG is decoded, into what the built-in decoder gives.
  log.Clear();
  Bitmap reopened;
  EXPECT_TRUE(RememberOriginalResized(reopened, working, 0, {1200, 800}));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"GetResizedOriginalInfo Enter"});
  Bitmap decoded;
  ASSERT_TRUE(LoadJpegToBitmap(decoded, ScreenCopyFileName(working)));
  EXPECT_EQ(reopened, decoded);

  // A box of the same width but less height: the picture no longer fits, made again.
  EXPECT_FALSE(RememberOriginalResized(reopened, working, 0, {1200, 600}));
  EXPECT_EQ(reopened.Height(), 600);
  EXPECT_TRUE(RememberOriginalResized(reopened, working, 0, {1200, 600}));
  // The user's quarter turn: made again, upright.
  EXPECT_FALSE(RememberOriginalResized(reopened, working, 90, {1200, 600}));
  EXPECT_EQ(reopened.Width(), 400);
  EXPECT_EQ(SplitSidecarLines(ReadWholeFile(ScreenCopyDescriptionFileName(working))).at(2), "90");
  // The picture written anew at its size after the copy was made (a RAW file developed
  // again): made again, then used.
  EXPECT_TRUE(RememberOriginalResized(reopened, working, 90, {1200, 600}));
  fs::last_write_time(ScreenCopyFileName(working), fs::last_write_time(working) - std::chrono::seconds(1));
  EXPECT_FALSE(RememberOriginalResized(reopened, working, 90, {1200, 600}));
  EXPECT_TRUE(RememberOriginalResized(reopened, working, 90, {1200, 600}));
  // A picture dated ahead of the clock (a camera's wrong time) keeps its copy: made again on
  // every opening otherwise.
  fs::last_write_time(working, fs::file_time_type::clock::now() + std::chrono::hours(24));
  EXPECT_TRUE(RememberOriginalResized(reopened, working, 90, {1200, 600}));
}

TEST_F(ScreenCopyFixture, ACacheThatDoesNotDecodeIsMadeAgain) {
  ASSERT_FALSE(RememberOriginalResized(screen, working, 0, {600, 400}));
  WriteFileAtomically(ScreenCopyFileName(working), "no JPEG at all");
  Bitmap again;
  EXPECT_FALSE(RememberOriginalResized(again, working, 0, {600, 400}));
  EXPECT_EQ(again.Width(), 600);
  EXPECT_TRUE(LoadJpegToBitmap(again, ScreenCopyFileName(working)));
  // A description missing a line: made again.
  WriteFileAtomically(ScreenCopyDescriptionFileName(working), "600\r\n400\r\n");
  EXPECT_FALSE(RememberOriginalResized(again, working, 0, {600, 400}));
}

TEST_F(ScreenCopyFixture, ANewPictureOrAnUnmadeFolderFailsWithTheBitmapUnchanged) {
  ASSERT_FALSE(RememberOriginalResized(screen, working, 0, {600, 400}));
  const Bitmap before = screen;
  WriteFileAtomically(folder / "broken.jpg", "not a picture");
  EXPECT_THROW(RememberOriginalResized(screen, folder / "broken.jpg", 0, {600, 400}), ImageError);
  EXPECT_EQ(screen, before);
  fs::create_directories(folder / "fresh");
  WriteFileAtomically(folder / "fresh" / "broken.jpg", "not a picture");
  EXPECT_THROW(RememberOriginalResized(screen, folder / "fresh" / "broken.jpg", 0, {600, 400}), ImageError);
  EXPECT_FALSE(fs::exists(SidecarFolderOf(folder / "fresh" / "broken.jpg"))) << "nothing is left beside a broken picture";
  fs::create_directories(folder / "other");
  WriteFileAtomically(folder / "other" / "Quintaro", "a file");
  WritePatternPicture(folder / "other" / "b.jpg", 30, 20);
  EXPECT_THROW(RememberOriginalResized(screen, folder / "other" / "b.jpg", 0, {600, 400}), std::runtime_error);
  EXPECT_EQ(screen, before);
}

TEST_F(ScreenCopyFixture, TheScreenPreparedCopyIsMadeWhenNoneIsSaved) {
  const TEditGeometry geometry = Turned(270);
  const TPreparedScreenImage first = PrepairRotatedRedEyeRemovedImage(working, geometry, {600, 600});
  EXPECT_TRUE(first.copy.made);
  EXPECT_EQ(first.screenImage.Width(), 400);
  EXPECT_EQ(first.screenImage.Height(), 600);
  const fs::path rrc = ScreenPreparedCopyFileName(working);
  EXPECT_EQ(ReadWholeFile(ScreenPreparedDescriptionFileName(working)), "400\r\n600\r\n270\r\n");
  fs::remove(rrc);
  const TPreparedScreenImage second = PrepairRotatedRedEyeRemovedImage(working, geometry, {300, 300});
  EXPECT_FALSE(second.copy.made);
  EXPECT_EQ(ReadPictureSize(rrc), (PictureSize{200, 300}));
  const Bitmap expected = Resample(LoadImageFile(second.copy.file), 200, 300, ResampleFilter::FastLinear);
  EXPECT_EQ(second.screenImage, expected);
}

// A prepared copy made from the working file gives, when asked, the screen copy of the whole
// picture from the same decode: the very picture RememberOriginalResized makes, saved and
// current. A copy that was current, or one made from a sidecar source, gives none.
TEST_F(ScreenCopyFixture, AMadePreparedCopyGivesTheScreenCopyOfTheWholePicture) {
  const TScreenBox box{120, 100};
  for (const int turn : {0, 90, 270}) {
    SCOPED_TRACE(turn);
    TEditGeometry geometry = Cropped({10, 0, 90, 100});
    geometry.OrientationCorectionAngle = turn;
    const TPreparedScreenImage made = PrepairRotatedRedEyeRemovedImage(working, geometry, box, true);
    ASSERT_TRUE(made.copy.made);
    ASSERT_TRUE(made.originalResized);
    const std::optional<Bitmap> saved = CurrentOriginalResized(working, turn, box);
    ASSERT_TRUE(saved);  // what the next opening reads back
    EXPECT_EQ(saved->Width(), made.originalResized->Width());
    Bitmap remembered;
    fs::remove(ScreenCopyDescriptionFileName(working));
    ASSERT_FALSE(RememberOriginalResized(remembered, working, turn, box));
    EXPECT_EQ(*made.originalResized, remembered);
    EXPECT_FALSE(PrepairRotatedRedEyeRemovedImage(working, geometry, box, true).originalResized);  // current
  }
  WritePatternPicture(SidecarSourceFileName(working), 300, 200);
  const TPreparedScreenImage fromSidecar = PrepairRotatedRedEyeRemovedImage(working, Cropped({0, 0, 50, 100}), box, true);
  EXPECT_TRUE(fromSidecar.copy.made);
  EXPECT_FALSE(fromSidecar.originalResized);
}

// The "rrc_" an earlier load saved is read back only while it is the prepared copy's own, at
// the orientation and size asked for; else the screen image is made from the prepared copy
// and saved again. A black picture stands for the saved one, so a read-back shows.
TEST_F(ScreenCopyFixture, AnEarlierScreenPreparedCopyIsReadBackOnlyWhileItIsCurrent) {
  const TEditGeometry geometry = Cropped({10, 0, 90, 100});
  const TScreenBox box{120, 120};
  const fs::path rrc = ScreenPreparedCopyFileName(working);
  const fs::path description = ScreenPreparedDescriptionFileName(working);
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::function<void(const fs::path& copy)> change;
    TEditGeometry geometry;
    TScreenBox box;
    bool readBack;
  };
  const std::vector<Case> cases = {
      {"the same box and geometry", [](const fs::path&) {}, geometry, box, true},
      {"another box", [](const fs::path&) {}, geometry, {60, 60}, false},
      {"another crop", [](const fs::path&) {}, Cropped({0, 0, 50, 100}), box, false},
      {"the copy written after the saved one",
       [&](const fs::path& copy) { fs::last_write_time(copy, fs::last_write_time(rrc) + 1s); }, geometry, box, false},
      {"the copy written at the same moment",
       [&](const fs::path& copy) { fs::last_write_time(copy, fs::last_write_time(rrc)); }, geometry, box, false},
      {"no description", [&](const fs::path&) { fs::remove(description); }, geometry, box, false},
      {"a description of another turn",
       [&](const fs::path&) { WriteScreenCopyDescription(description, {true, 120, 100, 90}); }, geometry, box, false},
      {"a saved copy that does not decode",
       [&](const fs::path&) {
         const fs::file_time_type time = fs::last_write_time(rrc);
         WriteFileAtomically(rrc, "not a picture");
         fs::last_write_time(rrc, time);
       },
       geometry, box, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A current saved copy: black, written after the prepared copy.
    const TPreparedCopy copy = EnsurePreparedCopy(working, geometry);
    const PictureSize size = FitIntoBox(ReadPictureSize(copy.file).width, ReadPictureSize(copy.file).height, box);
    ASSERT_EQ(size, (PictureSize{120, 100}));
    SavePreparedPicture(Bitmap(size.width, size.height), rrc, {});
    WriteScreenCopyDescription(description, {true, size.width, size.height, 0});
    fs::last_write_time(rrc, fs::last_write_time(copy.file) + 10s);
    c.change(copy.file);

    const TPreparedScreenImage image = PrepairRotatedRedEyeRemovedImage(working, c.geometry, c.box);
    if (c.readBack) {
      EXPECT_EQ(image.screenImage, Bitmap(size.width, size.height));
      EXPECT_EQ(fs::last_write_time(rrc), fs::last_write_time(copy.file) + 10s) << "nothing is written";
    } else {
      const Bitmap expected = Resample(LoadImageFile(image.copy.file), image.screenImage.Width(),
                                       image.screenImage.Height(), ResampleFilter::FastLinear);
      EXPECT_EQ(image.screenImage, expected);
      EXPECT_EQ(ReadPictureSize(rrc), (PictureSize{image.screenImage.Width(), image.screenImage.Height()}));
      EXPECT_EQ(ReadScreenCopyDescription(description).Width, image.screenImage.Width());
    }
  }
}

TEST(PictureLock, TheEditorAndTheRendererNeverLeaveACopyAndADescriptionThatDisagree) {
  testing_support::TempHome home;  // the renderer's private folders
  const fs::path working = home.path() / "a.jpg";
  WritePatternPicture(working, 60, 40);
  // The editor turns the picture; the renderer exports it with the crop of its ".qvc".
  const TEditGeometry turned = Turned(90), cropped = Cropped({0, 0, 50, 100});
  // 50 % of 59 columns is 29.5, rounded to 30: columns 0..30.
  const PictureSize turnedSize{40, 60}, croppedSize{31, 40};
  std::atomic<bool> failed{false};
  std::atomic<int> writing{2};
  auto editorLoads = [&] {
    for (int i = 0; i < 25 && !failed; ++i) {
      const TPreparedScreenImage image = PrepairRotatedRedEyeRemovedImage(working, turned, {40, 60});
      if (image.screenImage.Width() != turnedSize.width || image.screenImage.Height() != turnedSize.height)
        failed = true;
    }
    --writing;
  };
  fs::create_directories(SidecarFolderOf(working));
  WriteGeometryFile(GeometryFileName(working), cropped);
  auto exports = [&] {
    for (int i = 0; i < 25 && !failed; ++i) {
      TQuintaroIO io;
      io.Load(working, 40);
      // What it renders from was taken with the geometry it asked for.
      if (io.PreparedSize() != croppedSize || ReadPictureSize(io.BaseFileName()) != croppedSize) failed = true;
    }
    --writing;
  };
  int checks = 0;
  auto check = [&] {
    TPictureLock lock(working);
    const TPreparedDescription description = ReadPreparedDescription(PreparedDescriptionFileName(working));
    if (!description.Valid) return;
    const PictureSize size = ReadPictureSize(PreparedCopyFileName(working));
    if (size != (description.Orientation == 90 ? turnedSize : croppedSize)) failed = true;
    ++checks;
  };
  std::thread editor(editorLoads), renderer(exports);
  while (writing > 0 && !failed) check();
  editor.join();
  renderer.join();
  check();
  EXPECT_FALSE(failed);
  EXPECT_GT(checks, 0);
}

}  // namespace
}  // namespace quintaro
