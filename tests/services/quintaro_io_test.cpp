/*
 * Checks TQuintaroIO, which loads a picture for a wanted height and saves a rendered JPEG, along
 * with the sidecar files that steer it: the history of records, the geometry and the prepared
 * copy. Most tests lay these files out in a Photos folder, call Load and then Save, and look at
 * the base file, the sizes and what is left on disk. Raw and OpenEXR pictures first have to be
 * turned into a JPEG, by dcraw or by shell scripts that take the place of the converters. The
 * half-size rule and the camera list have tables of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/brush_masks.h"
#include "engine/params_record.h"
#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "services/raw/dcraw_cameras.h"
#include "services/sidecars/edit_geometry.h"
#include "services/files/file_operations.h"
#include "services/sidecars/prepared_copy.h"
#include "services/export/quintaro_io.h"
#include "services/sidecars/sidecar_names.h"
#include "services/sidecars/sidecar_text.h"
#include "fake_tool.h"
#include "raw_fixtures.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FolderEntries;
using testing_support::TempHome;
using testing_support::WritePatternPicture;

// The folders are built from home, so home has to stay the first member. Pictures and exports are
// kept apart, so a stray file beside a picture shows in a folder listing.
struct Photos {
  TempHome home;
  fs::path folder = home.path() / "My Photos";
  fs::path out = home.path() / "out";
  Photos() {
    fs::create_directories(folder);
    fs::create_directories(out);
  }
  // Sidecars go by the working picture: for a raw file that is its JPEG, not the raw itself. Their
  // folder may not exist yet, so it is made first.
  void WriteHistory(const fs::path& working, const std::vector<TLomoProcessorParamsV2>& records) const {
    fs::create_directories(SidecarFolderOf(working));
    WriteRecordFile(HistoryFileName(working), records);
  }
  void WriteGeometry(const fs::path& working, const TEditGeometry& geometry) const {
    fs::create_directories(SidecarFolderOf(working));
    WriteGeometryFile(GeometryFileName(working), geometry);
  }
};

TLomoProcessorParamsV2 Brightened(int brightness) {
  TLomoProcessorParamsV2 record = RendererDefaultParams();
  record.ApplyBrightness = 1;
  record.Brightness = brightness;
  return record;
}

TEST(QuintaroIO, APictureNeverOpenedIsRenderedFromItselfWithTheDefaultRecord) {
  Photos photos;
  const fs::path picture = photos.folder / "a.jpg";
  WritePatternPicture(picture, 60, 40);
  TQuintaroIO io;
  // The second argument is the wanted height, here the picture's own.
  io.Load(picture, 40);
  EXPECT_EQ(io.BaseFileName(), picture);
  EXPECT_EQ(FolderEntries(photos.folder), std::vector<std::string>{"a.jpg"});  // nothing written beside it

  // Spelled out field by field instead of calling RendererDefaultParams, so that a changed default
  // makes the test fail.
  TLomoProcessorParamsV2 expected{};
  expected.CrossProcessStrength = 1;
  expected.VioletFlashParms = expected.RedFlashParms = expected.OrangeFlashParms = TFlashParams{1, 0};
  expected.YellowFlashParms = expected.GreenFlashParms = expected.BlueFlashParms = TFlashParams{1, 0};
  expected.DeepSkyHue = 190;
  expected.LuminanceNoiseTreshold = 255;
  expected.LayerParams.LayerBlendMode = 1;
  expected.LensFlarePosition = 4;
  expected.TonalCurvePoints = expected.RedCurvePoints = IdentityCurve();
  expected.GreenCurvePoints = expected.BlueCurvePoints = IdentityCurve();
  EXPECT_EQ(io.LomoProcessorParams(), expected);
  EXPECT_NE(RendererDefaultParams(), NeutralParams());

  io.Save(photos.out / "a.jpg", 40, 90);
  EXPECT_EQ(ReadPictureSize(photos.out / "a.jpg"), (PictureSize{60, 40}));
}

TEST(QuintaroIO, TheLastRecordOfTheHistoryIsRendered) {
  Photos photos;
  const fs::path picture = photos.folder / "a.png";
  WritePatternPicture(picture, 30, 20);
  photos.WriteHistory(picture, {Brightened(1), Brightened(2), Brightened(3)});
  TQuintaroIO io;
  io.Load(picture, 20);
  EXPECT_EQ(io.LomoProcessorParams(), Brightened(3));

  // A history of no record size is not read.
  WriteFileAtomically(HistoryFileName(picture), std::string(1000, 'x'));
  // Loading again with the same object must fall back to the default record and not keep
  // Brightened(3) from the load before.
  io.Load(picture, 20);
  EXPECT_EQ(io.LomoProcessorParams(), RendererDefaultParams());
}

TEST(QuintaroIO, AGeometryResetIsRenderedUnturnedWhateverTheOldCopySays) {
  Photos photos;
  const fs::path picture = photos.folder / "a.jpg";
  WritePatternPicture(picture, 60, 40);
  TEditGeometry turned;
  turned.OrientationCorectionAngle = 90;
  // Leaves a quarter-turned copy on disk whose description no longer fits once the geometry is
  // reset.
  ASSERT_TRUE(EnsurePreparedCopy(picture, turned).made);  // the editor, before the reset
  photos.WriteGeometry(picture, TEditGeometry{});           // the reset
  TQuintaroIO io;
  io.Load(picture, 40);
  // With nothing to turn or crop, the picture itself is the base and the copy is passed over.
  EXPECT_EQ(io.BaseFileName(), picture);
  io.Save(photos.out / "a.jpg", 40, 90);
  EXPECT_EQ(ReadPictureSize(photos.out / "a.jpg"), (PictureSize{60, 40}));

  // Turned again: the stale copy matches its description and is reused.
  photos.WriteGeometry(picture, turned);
  // A quarter turn makes 40 x 60 out of 60 x 40, so the full height is now 60.
  io.Load(picture, 60);
  EXPECT_EQ(io.PreparedSize(), (PictureSize{40, 60}));
  io.Save(photos.out / "b.jpg", 60, 90);
  EXPECT_EQ(ReadPictureSize(photos.out / "b.jpg"), (PictureSize{40, 60}));
}

TEST(QuintaroIO, AnExifSixPictureIsRenderedUprightFromTheSameCopyTheEditorMakes) {
  Photos photos;
  const fs::path picture = photos.folder / "portrait.jpg";
  // Orientation 6 means the stored 48 x 32 pixels are shown turned by a quarter, as 32 x 48.
  testing_support::WriteJpegWithExif(picture, 48, 32, 6, 0, 0);
  TEditGeometry geometry;
  geometry.OrientationCorectionAngle = 180;
  geometry.CropRectangle = PercentRect{0, 0, 100, 50};
  photos.WriteGeometry(picture, geometry);

  const fs::path copy = PreparedCopyFileName(picture);
  ASSERT_TRUE(EnsurePreparedCopy(picture, geometry).made);
  // The editor's copy is remembered as bytes and then deleted with its description, so Load has to
  // make it again and the two can be compared exactly.
  const std::string editors = ReadWholeFile(copy);
  fs::remove(copy);
  fs::remove(PreparedDescriptionFileName(picture));
  // The mask is filed under the name of the shared copy. Load renders from a private copy with
  // another path, so the mask has to be brought along to be found there.
  const fs::path mask = BrushMaskFileName(copy, Brush::Darken);
  WriteFileAtomically(mask, "the darken brush's mask");

  TQuintaroIO io;
  // Both end rows of the crop count, so rows 0 to 24 make a full height of 25.
  io.Load(picture, 25);
  EXPECT_EQ(ReadWholeFile(BrushMaskFileName(io.BaseFileName(), Brush::Darken)), "the darken brush's mask");
  EXPECT_EQ(ReadWholeFile(copy), editors);
  EXPECT_EQ(ReadWholeFile(io.BaseFileName()), editors);
  EXPECT_NE(io.BaseFileName().parent_path(), copy.parent_path());  // a copy of its own
  // Upright 32 x 48, its upper half: rows 0 to round(47 / 2) = 24.
  EXPECT_EQ(io.PreparedSize(), (PictureSize{32, 25}));
  io.Save(photos.out / "portrait.jpg", 25, 90);
  EXPECT_EQ(ReadPictureSize(photos.out / "portrait.jpg"), (PictureSize{32, 25}));
}

TEST(QuintaroIO, TheEditorRemakingTheCopyBetweenLoadAndSaveDoesNotChangeTheExport) {
  Photos photos;
  const fs::path picture = photos.folder / "a.jpg";
  WritePatternPicture(picture, 60, 40);
  TEditGeometry cropped;
  cropped.CropRectangle = PercentRect{0, 0, 50, 100};
  photos.WriteGeometry(picture, cropped);
  TQuintaroIO io;
  io.Load(picture, 40);
  TEditGeometry turned;
  turned.OrientationCorectionAngle = 90;
  // Overwrites the shared copy after Load has finished. Save must go on with what Load prepared.
  ASSERT_TRUE(EnsurePreparedCopy(picture, turned).made);  // the editor, meanwhile
  io.Save(photos.out / "a.jpg", 40, 90);
  // The crop keeps both end columns: 0 to round(59 / 2) = 30, which makes 31 of the 60. The turned
  // copy would have given a different width at this height.
  EXPECT_EQ(ReadPictureSize(photos.out / "a.jpg"), (PictureSize{31, 40}));
}

TEST(QuintaroIO, AFolderThatTakesNoFilesIsReportedAndNothingIsWritten) {
  Photos photos;
  const fs::path raw = photos.folder / "a.dng";
  testing_support::WriteTinyDng(raw);
  // A file of this name makes the folder's write probe fail (root ignores permissions).
  WriteFileAtomically(photos.folder / "chk.tmp", "the user's");
  TQuintaroIO io;
  // Caught by hand because both the message and the caption are compared.
  try {
    io.Load(raw, 20);
    FAIL() << "loaded";
  } catch (const TNoWritePermission& error) {
    EXPECT_STREQ(error.what(), "The file can not be opened. Sorry.");
    EXPECT_EQ(error.Caption(), "No write permission");
  }
  // The user's own chk.tmp survives the failed probe, and no sidecar folder was made.
  EXPECT_EQ(FolderEntries(photos.folder), (std::vector<std::string>{"a.dng", "chk.tmp"}));
  // After a failed load there is nothing to render, so Save throws and leaves no file behind.
  EXPECT_THROW(io.Save(photos.out / "a.jpg", 20, 90), ImageError);
  EXPECT_TRUE(FolderEntries(photos.out).empty());
  // The folder still refuses files, yet a height of zero is reported as a bad argument, so that
  // check comes first.
  EXPECT_THROW(io.Load(photos.folder / "a.dng", 0), std::invalid_argument);
}

TEST(QuintaroIO, ARawPictureIsDevelopedAtHalfSizeForThisExportAloneWhenThatIsEnough) {
  if (!fs::exists("/usr/bin/dcraw")) GTEST_SKIP() << "dcraw is not installed";
  Photos photos;
  const fs::path raw = photos.folder / "a.dng";
  testing_support::WriteTinyDng(raw, 64, 48);
  const fs::path working = TFileOperations::JpgFileName(raw);
  fs::path privateBase;
  {
    // The inner block ends this object's life, so the removal of its private files can be checked
    // afterwards.
    TQuintaroIO io;
    io.Load(raw, 10);
    // Half of 64 x 48 is 32 x 24, and 24 rows are enough for a height of 10.
    EXPECT_TRUE(io.HalfSizeDevelopment());
    EXPECT_FALSE(fs::exists(working));
    privateBase = io.BaseFileName();
    // The base lies in a folder of its own directly under the temporary folder.
    EXPECT_EQ(privateBase.parent_path().parent_path(), TFileOperations::GetTemp());
    EXPECT_EQ(io.PreparedSize(), (PictureSize{32, 24}));
    io.Save(photos.out / "half.jpg", 10, 90);
    EXPECT_EQ(ReadPictureSize(photos.out / "half.jpg").height, 10);
  }
  EXPECT_FALSE(fs::exists(privateBase));  // gone with the renderer

  // The user's quarter turn: the half-size copy is made privately too.
  TEditGeometry turned;
  turned.OrientationCorectionAngle = 270;
  // Filed under the working JPEG's name although that JPEG does not exist yet; Load has to find
  // the geometry there all the same.
  photos.WriteGeometry(working, turned);
  {
    TQuintaroIO io;
    io.Load(raw, 10);
    EXPECT_TRUE(io.HalfSizeDevelopment());
    EXPECT_EQ(io.PreparedSize(), (PictureSize{24, 32}));
    EXPECT_FALSE(fs::exists(working));
    EXPECT_FALSE(fs::exists(PreparedCopyFileName(working)));
  }

  // Its whole height (and "Max"): developed at full size and kept as the working JPEG.
  for (int size : {48, kKeepOriginalSizeHeight}) {
    // Without the JPEG of the pass before, each size has to develop the raw anew. The quarter turn
    // still applies, so half size would be only 32 high, too little for 48.
    fs::remove(working);
    TQuintaroIO io;
    io.Load(raw, size);
    EXPECT_FALSE(io.HalfSizeDevelopment());
    EXPECT_EQ(ReadPictureSize(working), (PictureSize{64, 48}));
    EXPECT_EQ(io.PreparedSize(), (PictureSize{48, 64}));
  }
}

TEST(QuintaroIO, HalfSizeRuleTable) {
  struct Case {
    int size;
    PictureSize raw;
    PercentRect crop;
    bool half;
  };
  // Half of 6000 x 4000 has a shorter side of 2000, which must be larger than the wanted size:
  // 1999 passes and 2000 does not. Cropping to half the height leaves about 1000 rows, enough for
  // 900 but not for 1200. Keeping the original size rules out half size however large the raw is,
  // and so does a raw size of zero.
  const Case cases[] = {
      {1200, {6000, 4000}, kFullPictureCrop, true},
      {2000, {6000, 4000}, kFullPictureCrop, false},
      {1999, {6000, 4000}, kFullPictureCrop, true},
      {2400, {6000, 4000}, kFullPictureCrop, false},
      {kKeepOriginalSizeHeight, {60000, 40000}, kFullPictureCrop, false},
      {1200, {4000, 6000}, kFullPictureCrop, true},  // a portrait: its shorter side counts
      {1200, {6000, 4000}, PercentRect{0, 0, 100, 50}, false},  // half the height cropped away
      {900, {6000, 4000}, PercentRect{0, 0, 100, 50}, true},
      {10, {0, 0}, kFullPictureCrop, false},
  };
  for (const Case& c : cases) {
    TEditGeometry geometry;
    geometry.CropRectangle = c.crop;
    EXPECT_EQ(HalfSizeDevelopmentSuffices(c.size, c.raw, geometry), c.half) << c.size;
  }
}

TEST(DcrawCameras, TheListMatchesWholeNamesInAnyCase) {
  EXPECT_EQ(kOriginalDcrawRequiringCameras.size(), 97u);
  // "GR" stands in the list twice, and the count of 97 includes both.
  EXPECT_EQ(kOriginalDcrawRequiringCameras[30], "GR");
  EXPECT_EQ(kOriginalDcrawRequiringCameras[35], "GR");
  EXPECT_EQ(kOriginalDcrawRequiringCameras.back(), "Sony SLT-A99V");
  struct Case {
    const char* model;
    bool original;
  };
  // "D610" matches with or without the maker's name, while a digit more or less makes it another
  // camera. An empty name matches nothing.
  for (const Case c : {Case{"NIKON D610", true}, Case{"D610", true}, Case{"Nikon D6100", false},
                       Case{"nikon d61", false}, Case{"ricoh gr", true}, Case{"Canon EOS 5D", false},
                       Case{"", false}, Case{"ILCE-7R", true}}) {
    EXPECT_EQ(CameraNeedsOriginalDcraw(c.model), c.original) << c.model;
  }
}

// Our OpenEXR tools' stand-ins: each records its arguments, then copies or fails.
struct FakeExrTools {
  fs::path folder;
  TExrTools tools;
  FakeExrTools(const fs::path& home, const fs::path& convertedPicture, const std::string& squishBody = "") {
    folder = home / "tools";
    fs::create_directories(folder);
    // By default this script copies its second argument to its fourth, so input and output keep
    // their places on the command line. Another body makes it fail or hang. The script for
    // hdr_convert ignores its input and puts a ready-made picture at its sixth argument.
    WriteTool("hdr_squish", squishBody.empty() ? "cp \"$2\" \"$4\"" : squishBody);
    WriteTool("hdr_convert", "cp \"" + convertedPicture.string() + "\" \"$6\"");
    tools.folder = folder;
    tools.timeOut = 2000ms;
  }
  // The script writes its arguments, one to a line, to a .calls file beside itself before it runs
  // the body, so a call that fails is recorded too. Lines are appended, so a second run would add
  // to the first.
  void WriteTool(const std::string& name, const std::string& body) const {
    WriteFileAtomically(folder / name, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/" + name +
                                           ".calls\"\n" + body + "\n");
    ::chmod((folder / name).c_str(), 0755);
  }
  std::vector<std::string> Calls(const std::string& name) const {
    // No .calls file means that the tool was never started.
    if (!fs::exists(folder / (name + ".calls"))) return {};
    return SplitSidecarLines(ReadWholeFile(folder / (name + ".calls")));
  }
};

TEST(QuintaroIO, AnOpenExrPictureIsConvertedByOurToolsAndStored) {
  Photos photos;
  const fs::path exr = photos.folder / "-sky.exr";
  WriteFileAtomically(exr, "linear light");
  // Kept outside the photo folder, whose listing is compared below.
  WritePatternPicture(photos.home.path() / "converted.jpg", 30, 20);
  const FakeExrTools fake(photos.home.path(), photos.home.path() / "converted.jpg");
  TQuintaroIO io(fake.tools);
  io.Load(exr, 20);
  // The working name keeps the whole ".exr" name and adds ".jpg" to it.
  const fs::path working = photos.folder / "Quintaro" / "-sky.exr.jpg";
  EXPECT_EQ(ReadPictureSize(working), (PictureSize{30, 20}));
  const std::vector<std::string> squish = fake.Calls("hdr_squish"), convert = fake.Calls("hdr_convert");
  // Four recorded arguments stand for a single run.
  ASSERT_EQ(squish.size(), 4u);
  EXPECT_EQ(squish[1], exr.string());  // absolute, so a leading '-' is no option
  EXPECT_EQ(fs::path(squish[3]).filename(), "tmp.exr");
  EXPECT_EQ(fs::path(squish[3]).parent_path().parent_path(), TFileOperations::GetTemp());
  ASSERT_EQ(convert.size(), 6u);
  // The file that the first tool wrote is the one the second tool reads.
  EXPECT_EQ((std::vector<std::string>{convert[0], convert[1], convert[3]}),
            (std::vector<std::string>{"-s", "1", squish[3]}));
  EXPECT_FALSE(fs::exists(squish[3]));  // the private folder is gone
  EXPECT_EQ(FolderEntries(photos.folder), (std::vector<std::string>{"-sky.exr", "Quintaro"}));

  // Converted once: the next export uses the stored JPEG.
  io.Load(exr, 20);
  // Still four lines, so the tool did not run a second time.
  EXPECT_EQ(fake.Calls("hdr_squish").size(), 4u);
}

TEST(QuintaroIO, AFailingOrHangingToolStoresNothing) {
  Photos photos;
  const fs::path exr = photos.folder / "a.exr";
  WriteFileAtomically(exr, "linear light");
  WritePatternPicture(photos.home.path() / "converted.jpg", 30, 20);
  const fs::path working = photos.folder / "Quintaro" / "a.exr.jpg";
  // One tool reports an error, the other outlasts the limit of 300 ms; both must end in the same
  // exception.
  for (const std::string body : {"echo broken >&2; exit 3", "sleep 5"}) {
    SCOPED_TRACE(body);
    FakeExrTools fake(photos.home.path(), photos.home.path() / "converted.jpg", body);
    // Shortened before TQuintaroIO is built from these settings, so the hanging tool does not hold
    // the test up for long.
    fake.tools.timeOut = 300ms;
    TQuintaroIO io(fake.tools);
    EXPECT_THROW(io.Load(exr, 20), ProcessFailure);
    // The second tool is not started once the first has failed.
    EXPECT_TRUE(fake.Calls("hdr_convert").empty());
    EXPECT_FALSE(fs::exists(working));
    EXPECT_THROW(io.Save(photos.out / "a.jpg", 20, 90), ImageError);
  }
}

}  // namespace
}  // namespace quintaro
