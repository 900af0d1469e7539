/*
 * Checks the small text files kept beside each picture: their names, how their lines are split and
 * their numbers parsed, and the geometry and description formats built on that. A picture leads to
 * a working file, whose name gives the sidecar names; geometry is written as one file and also
 * turned into a description of the prepared copy, which is compared later to see whether that copy
 * still fits. The geometry reader replaces bad values with defaults, while the description readers
 * reject the whole file if a required line is bad.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/prepared_descriptions.h"
#include "services/sidecars/sidecar_names.h"
#include "services/sidecars/sidecar_text.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TempFolder;
using Lines = std::vector<std::string>;

// Text that the geometry reader logs for a bad crop or an unreadable file; the tests look for it
// in the captured log, so the two must stay the same.
constexpr const char* kCropFailure = "Loading Crop and Rotation Data Exception";

TEST(SidecarNames, EveryFileIsNamedAfterTheWorkingFileInItsSidecarFolder) {
  TempFolder folder;
  const fs::path photos = folder / "My Photos";
  fs::create_directories(photos);
  struct Case {
    std::string picture;
    std::string working;  // relative to the photo folder
    std::string sidecar;  // the working file's sidecar folder, relative too
    std::string stem;     // of the prepared copy
  };
  // JPEG and PNG pictures are their own working files. The other two are worked on as a JPEG
  // inside the Quintaro folder, so their sidecars land one level deeper, in Quintaro/Quintaro. The
  // ".jpg" is added to the full name: c.NEF becomes c.NEF.jpg, whose stem is again c.NEF.
  const Case cases[] = {
      {"a.jpg", "a.jpg", "Quintaro", "a"},
      {"b.PNG", "b.PNG", "Quintaro", "b"},
      {"c.NEF", "Quintaro/c.NEF.jpg", "Quintaro/Quintaro", "c.NEF"},
      {"d.exr", "Quintaro/d.exr.jpg", "Quintaro/Quintaro", "d.exr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const fs::path working = WorkingFileOf(photos / c.picture);
    EXPECT_EQ(working, photos / c.working);
    const fs::path sidecar = photos / c.sidecar;
    const std::string name = working.filename().string();
    const std::string ext = working.extension().string();
    // The extension stays in the name, so a.jpg and a.png in one folder get separate files,
    // a.jpg.qvh and a.png.qvh.
    EXPECT_EQ(HistoryFileName(working), sidecar / (name + ".qvh"));
    EXPECT_EQ(GeometryFileName(working), sidecar / (name + ".qvc"));
    // "_rotated" goes before the last extension, whose case is kept: b.PNG gives b_rotated.PNG,
    // and c.NEF.jpg gives c.NEF_rotated.jpg.
    EXPECT_EQ(PreparedCopyFileName(working), sidecar / (c.stem + "_rotated" + ext));
    EXPECT_EQ(PreparedDescriptionFileName(working), sidecar / (c.stem + "_rotated" + ext + ".nfo"));
    EXPECT_EQ(ScreenCopyFileName(working), sidecar / ("ro_" + name));
    EXPECT_EQ(ScreenCopyDescriptionFileName(working), sidecar / (name + ".ro"));
    // Pictures are marked by a prefix and keep their image extension, descriptions by a suffix.
    // For c.NEF these are rrc_c.NEF_rotated.jpg and c.NEF_rotated.jpg.rrc.
    EXPECT_EQ(ScreenPreparedCopyFileName(working), sidecar / ("rrc_" + c.stem + "_rotated" + ext));
    EXPECT_EQ(ScreenPreparedDescriptionFileName(working), sidecar / (c.stem + "_rotated" + ext + ".rrc"));
  }
}

TEST(SidecarNames, ASidecarFolderThatIsAFileIsReported) {
  TempFolder folder;
  WriteFileAtomically(folder / "Quintaro", "a file of the user's");
  EXPECT_THROW(MakeSidecarFolder(folder / "a.jpg"), std::runtime_error);
  EXPECT_EQ(ReadWholeFile(folder / "Quintaro"), "a file of the user's");
  // The argument is the picture, not the folder. Here "sub" does not exist yet either, so both
  // levels have to be made.
  MakeSidecarFolder(folder / "sub" / "b.jpg");
  EXPECT_TRUE(fs::is_directory(folder / "sub" / "Quintaro"));
}

TEST(SidecarText, LinesSplitAtEveryKindOfBreak) {
  // CR LF counts as one break, and a break at the very end does not start another line.
  EXPECT_EQ(SplitSidecarLines("1\r\n2\r\n"), (Lines{"1", "2"}));
  EXPECT_EQ(SplitSidecarLines("1\r2\r3"), (Lines{"1", "2", "3"}));
  // Empty lines are kept because values are found by their position; dropping one would shift
  // those after it.
  EXPECT_EQ(SplitSidecarLines("1\n\n3\n"), (Lines{"1", "", "3"}));
  // Only CR followed by LF is a pair. In the other order they are two breaks with an empty line
  // between.
  EXPECT_EQ(SplitSidecarLines("1\n\r2"), (Lines{"1", "", "2"}));
  EXPECT_EQ(SplitSidecarLines(""), Lines{});
}

TEST(SidecarText, NumbersReadWithEitherSeparatorAndNothingElse) {
  struct FloatCase {
    const char* text;
    std::optional<double> value;
  };
  // A comma is a decimal separator, never a thousands mark, so "2,5" is 2.5 and "1,234.5" is
  // refused. Spaces around the number and a leading plus are allowed. The C library's strtod would
  // take "nan", "inf" and "0x10"; here they give no value, and so does 1e999, which is too large
  // for a double.
  const FloatCase floats[] = {
      {"2.5", 2.5},   {"2,5", 2.5},       {" -1.25 ", -1.25}, {"+3", 3.0},         {"1e2", 100.0},
      {"1E-5", 1e-5}, {"1e308", 1e308},   {"1e999", {}},     {"nan", {}},         {"NaN", {}},
      {"inf", {}},    {"-inf", {}},       {"0x10", {}},      {"abc", {}},         {"1.2.3", {}},
      {"1,234.5", {}}, {"", {}},          {" ", {}},         {"2.5 deg", {}},     {"\xC3\xA9", {}},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSidecarFloat(c.text), c.value);
  }
  struct IntegerCase {
    const char* text;
    std::optional<int> value;
  };
  // Whole numbers only: "50.0" and "1e3" are refused although their values are whole, and
  // 99999999999 does not fit into a 32-bit int.
  const IntegerCase integers[] = {
      {"50", 50}, {" -5 ", -5}, {"+7", 7}, {"50.0", {}}, {"1e3", {}}, {"99999999999", {}}, {"", {}}, {"x", {}},
  };
  for (const IntegerCase& c : integers) {
    SCOPED_TRACE(c.text);
    // Both sides are optionals, so an unreadable text cannot pass as 0.
    EXPECT_EQ(ParseSidecarInteger(c.text), c.value);
  }
}

TEST(SidecarText, FloatsAreWrittenTheSameInEveryLocale) {
  EXPECT_EQ(FormatSidecarFloat(2.5), "2.5");
  // Negative zero loses its sign, so equal angles give equal text.
  EXPECT_EQ(FormatSidecarFloat(-0.0), "0");
  EXPECT_EQ(FormatSidecarFloat(270), "270");
  // Fifteen significant digits are written. This text does not parse back to exactly 1.0 / 3.0,
  // which is why the round trip below uses only short decimals.
  EXPECT_EQ(FormatSidecarFloat(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(FormatSidecarFloat(-12.125), "-12.125");
  for (double value : {2.5, -44.875, 1e-5, 0.1, 123456.789})
    EXPECT_EQ(ParseSidecarFloat(FormatSidecarFloat(value)), value) << value;
}

TEST(SidecarFiles, GoldenBytes) {
  TempFolder folder;
  TEditGeometry geometry;
  // In memory the order is left, top, right, bottom; in the file it is top, left, bottom, right.
  // The four numbers differ, so a swap would show in the bytes.
  geometry.CropRectangle = PercentRect{10, 20, 90, 80};
  geometry.RotationAngle = 2.5;
  geometry.OrientationCorectionAngle = 90;
  geometry.LensDistortion = -12.5;
  geometry.PerspectiveCorrection = 7;
  WriteGeometryFile(folder / "a.jpg.qvc", geometry);
  // Eight lines, each ended by CR LF, the last included: the crop, the rotation, the quarter turn,
  // the lens and the perspective.
  EXPECT_EQ(ReadWholeFile(folder / "a.jpg.qvc"), "20\r\n10\r\n80\r\n90\r\n2.5\r\n90\r\n-12.5\r\n7\r\n");
  TEditGeometry fractions = geometry;
  fractions.CropRectangle = PercentRect{10.5, 20.125, 90, 80.0001};
  WriteGeometryFile(folder / "f.jpg.qvc", fractions);
  EXPECT_EQ(ReadWholeFile(folder / "f.jpg.qvc"), "20.125\r\n10.5\r\n80.0001\r\n90\r\n2.5\r\n90\r\n-12.5\r\n7\r\n");
  EXPECT_EQ(ReadGeometryFile(folder / "f.jpg.qvc").geometry, fractions);
  // An untouched geometry is written as the full crop, 0 to 100 percent, and zeros.
  WriteGeometryFile(folder / "b.jpg.qvc", TEditGeometry{});
  EXPECT_EQ(ReadWholeFile(folder / "b.jpg.qvc"), "0\r\n0\r\n100\r\n100\r\n0\r\n0\r\n0\r\n0\r\n");

  // The Exif quarter turn (270) plus the user's; the lens rounded half to even.
  WritePreparedDescription(folder / "a_rotated.jpg.nfo", DescribePreparedCopy(geometry, 270));
  // Here the rotation comes first, ahead of the crop. The turn is 270 + 90 = 360 and is not
  // reduced to 0. The lens value -12.5 becomes -12, though the geometry file keeps the fraction.
  EXPECT_EQ(ReadWholeFile(folder / "a_rotated.jpg.nfo"), "2.5\r\n20\r\n10\r\n80\r\n90\r\n360\r\n-12\r\n7\r\n");

  // The leading true is the Valid flag, which is not written; the file has only width, height and
  // orientation.
  WriteScreenCopyDescription(folder / "a.jpg.ro", {true, 1200, 800, 270});
  EXPECT_EQ(ReadWholeFile(folder / "a.jpg.ro"), "1200\r\n800\r\n270\r\n");
  WriteScreenCopyDescription(folder / "a_rotated.jpg.rrc", {true, 533, 800, 0});
  EXPECT_EQ(ReadWholeFile(folder / "a_rotated.jpg.rrc"), "533\r\n800\r\n0\r\n");
}

TEST(SidecarFiles, GeometryReaderTable) {
  struct Case {
    const char* name;
    Lines lines;
    TEditGeometry expected;
    bool cropLogged;
  };
  auto geometry = [](PercentRect crop, double rotation, int turn, double lens, int perspective) {
    TEditGeometry g;
    g.CropRectangle = crop;
    g.RotationAngle = rotation;
    g.OrientationCorectionAngle = turn;
    g.LensDistortion = lens;
    g.PerspectiveCorrection = perspective;
    return g;
  };
  const PercentRect full = kFullPictureCrop;
  // The crop is taken whole or not at all: one bad line gives the full picture and a log entry,
  // while the later lines are still read, as the rotation of 1 after "a" shows. Those fall back to
  // 0 one by one. The accepted limits are 45 degrees either way for the rotation, quarter turns up
  // to 270, and 100 either way for lens and perspective. Crop values are rounded to four decimals,
  // so 5.123456 becomes 5.1235, and edges at 50 and 50.00001 meet and leave no width.
  const Case cases[] = {
      {"all eight", {"20", "10", "80", "90", "2.5", "90", "-12.5", "7"}, geometry({10, 20, 90, 80}, 2.5, 90, -12.5, 7), false},
      {"comma separator", {"0", "0", "100", "100", "2,5", "0", "3,25", "0"}, geometry(full, 2.5, 0, 3.25, 0), false},
      {"four lines: crop only", {"5", "6", "95", "96"}, geometry({6, 5, 96, 95}, 0, 0, 0, 0), false},
      {"fractions of a percent", {"5.25", "6,5", "95", "96.0001"}, geometry({6.5, 5.25, 96.0001, 95}, 0, 0, 0, 0),
       false},
      {"more digits than kept", {"5.123456", "6", "95", "96"}, geometry({6, 5.1235, 96, 95}, 0, 0, 0, 0), false},
      {"crop thinner than a step", {"0", "50", "100", "50.00001"}, geometry(full, 0, 0, 0, 0), true},
      {"crop not a number", {"nan", "0", "100", "100"}, geometry(full, 0, 0, 0, 0), true},
      {"crop just above 100", {"0", "0", "100.0001", "100"}, geometry(full, 0, 0, 0, 0), true},
      {"letters in the crop", {"a", "0", "100", "100", "1", "0", "0", "0"}, geometry(full, 1, 0, 0, 0), true},
      {"crop line missing", {"0", "0", "100"}, geometry(full, 0, 0, 0, 0), true},
      {"crop below 0", {"-5", "0", "100", "100"}, geometry(full, 0, 0, 0, 0), true},
      {"crop above 100", {"0", "0", "250", "100"}, geometry(full, 0, 0, 0, 0), true},
      {"crop inverted", {"0", "60", "100", "40"}, geometry(full, 0, 0, 0, 0), true},
      {"crop of no height", {"50", "0", "50", "100"}, geometry(full, 0, 0, 0, 0), true},
      {"huge and odd values", {"0", "0", "100", "100", "1e308", "45", "nan", "101"}, geometry(full, 0, 0, 0, 0), false},
      {"out of range", {"0", "0", "100", "100", "45.5", "360", "-100.5", "-101"}, geometry(full, 0, 0, 0, 0), false},
      {"at the limits", {"0", "0", "100", "100", "-45", "270", "-100", "100"}, geometry(full, -45, 270, -100, 100), false},
      {"fraction of a turn", {"0", "0", "100", "100", "0", "90.5", "0", "0"}, geometry(full, 0, 0, 0, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that an entry from an earlier row cannot count for this one.
    LogCapture log;
    EXPECT_EQ(ParseGeometryLines(c.lines, "a.jpg.qvc"), c.expected);
    // Checked in both directions: bad values outside the crop must not be reported as a crop
    // failure.
    EXPECT_EQ(log.Has(kCropFailure), c.cropLogged);
  }
  // A quarter turn that is none is logged; 0 is used.
  LogCapture log;
  EXPECT_EQ(ParseGeometryLines({"0", "0", "100", "100", "0", "45"}, "a.jpg.qvc").OrientationCorectionAngle, 0);
  // Exactly one entry: the missing seventh and eighth lines are normal and are not logged.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SidecarFiles, GeometryFileReadWithEveryLineBreak) {
  TempFolder folder;
  WriteFileAtomically(folder / "cr.qvc", "20\r10\r80\r90\r2.5\r90\r-12.5\r7\r");
  // No break after the last value, which must still be read.
  WriteFileAtomically(folder / "lf.qvc", "20\n10\n80\n90\n2.5\n90\n-12.5\n7");
  const TGeometryFile cr = ReadGeometryFile(folder / "cr.qvc"), lf = ReadGeometryFile(folder / "lf.qvc");
  EXPECT_TRUE(cr.found);
  EXPECT_EQ(cr.geometry.CropRectangle, (PercentRect{10, 20, 90, 80}));
  EXPECT_EQ(cr.geometry.PerspectiveCorrection, 7);
  EXPECT_EQ(cr.geometry, lf.geometry);
  // The found flag tells a missing file from one that holds the default geometry.
  EXPECT_FALSE(ReadGeometryFile(folder / "missing.qvc").found);
  // A folder where the file should be cannot be read: logged, treated as missing.
  fs::create_directories(folder / "dir.qvc");
  LogCapture log;
  EXPECT_FALSE(ReadGeometryFile(folder / "dir.qvc").found);
  EXPECT_TRUE(log.Has(kCropFailure));
  // Nor is a file far larger than any of ours: refused unread, whatever it starts with.
  WriteFileAtomically(folder / "huge.qvc", "20\n10\n80\n90\n" + std::string(kMaxSidecarTextBytes, '\n'));
  // The folder case has already logged the same text, so without this the next check would pass by
  // itself.
  log.Clear();
  // The file is 12 bytes over the limit and begins with a valid crop, so a reader that took only
  // its first lines would report it as found.
  EXPECT_FALSE(ReadGeometryFile(folder / "huge.qvc").found);
  EXPECT_TRUE(log.Has(kCropFailure));
  EXPECT_FALSE(ReadScreenCopyDescription(folder / "huge.qvc").Valid);
}

TEST(SidecarFiles, DescriptionReaderTable) {
  struct Case {
    const char* name;
    Lines lines;
    bool valid;
    double rotation;
    int orientation, lens, perspective;
  };
  const Case cases[] = {
      {"complete", {"2.5", "20", "10", "80", "90", "360", "-12", "7"}, true, 2.5, 360, -12, 7},
      {"comma angle", {"1,5", "0", "0", "100", "100", "0"}, true, 1.5, 0, 0, 0},
      {"lines 6 and 7 missing", {"0", "0", "0", "100", "100", "270"}, true, 0, 270, 0, 0},
      {"lines 6 and 7 unreadable", {"0", "0", "0", "100", "100", "90", "x", "1e3"}, true, 0, 90, 0, 0},
      {"lens out of range", {"0", "0", "0", "100", "100", "90", "500", "-7"}, true, 0, 90, 0, -7},
      {"turn fraction", {"0", "0", "0", "100", "100", "270.5"}, false, 0, 0, 0, 0},
      {"line 5 missing", {"0", "0", "0", "100", "100"}, false, 0, 0, 0, 0},
      {"letters in the crop", {"0", "a", "0", "100", "100", "0"}, false, 0, 0, 0, 0},
      {"crop inverted", {"0", "0", "60", "100", "40", "0"}, false, 0, 0, 0, 0},
      {"angle nan", {"nan", "0", "0", "100", "100", "0"}, false, 0, 0, 0, 0},
      {"angle too large", {"1e308", "0", "0", "100", "100", "0"}, false, 0, 0, 0, 0},
      {"no quarter turn", {"0", "0", "0", "100", "100", "45"}, false, 0, 0, 0, 0},
      {"beyond two turns", {"0", "0", "0", "100", "100", "630"}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPreparedDescription d = ParsePreparedDescription(c.lines);
    EXPECT_EQ(d.Valid, c.valid);
    EXPECT_EQ(d.RotationAngle, c.rotation);
    EXPECT_EQ(d.Orientation, c.orientation);
    EXPECT_EQ(d.LensDistortion, c.lens);
    EXPECT_EQ(d.PerspectiveCorrection, c.perspective);
    // An invalid description carries only defaults, so no half-read crop can be used by mistake.
    if (!c.valid) {
      EXPECT_EQ(d.Crop, (PercentRect{}));
    }
  }

  const TScreenCopyDescription screen = ParseScreenCopyDescription({"1200", "800", "90"});
  EXPECT_TRUE(screen.Valid);
  EXPECT_EQ(screen.Width, 1200);
  EXPECT_EQ(screen.Orientation, 90);
  // A missing line, a zero width, a fractional turn and letters each make the whole description
  // invalid; nothing is replaced by a default.
  for (const Lines& bad : {Lines{"1200", "800"}, Lines{"0", "800", "0"}, Lines{"1200", "800", "90.5"},
                           Lines{"1200", "x", "0"}})
    EXPECT_FALSE(ParseScreenCopyDescription(bad).Valid);
}

TEST(SidecarFiles, DescriptionsMatchAsWritten) {
  TEditGeometry geometry;
  geometry.RotationAngle = 1.0 / 3.0;  // written and read back as 0.333333333333333
  const TPreparedDescription wanted = DescribePreparedCopy(geometry, 0);
  const TPreparedDescription read = ParsePreparedDescription(PreparedDescriptionLines(wanted));
  // The angle read back differs from 1.0 / 3.0 in its last digits, so comparing the doubles
  // directly would reject a copy that fits. The comparison has to work on the values as they are
  // written.
  EXPECT_TRUE(SameDescription(read, wanted));
  TEditGeometry turned = geometry;
  turned.OrientationCorectionAngle = 90;
  EXPECT_FALSE(SameDescription(read, DescribePreparedCopy(turned, 0)));
  // Two invalid descriptions do not match, even when identical; otherwise an unreadable file would
  // count as describing the wanted copy.
  EXPECT_FALSE(SameDescription(TPreparedDescription{}, TPreparedDescription{}));
  // A crop drawn to a fraction of a percent: the copy made for it is the copy found again,
  // and one a fraction away is another.
  TEditGeometry cropped = geometry;
  cropped.CropRectangle = PercentRect{1.0 / 3.0, 10.5, 66.6667, 90};
  const TPreparedDescription croppedWanted = DescribePreparedCopy(cropped, 0);
  EXPECT_TRUE(SameDescription(ParsePreparedDescription(PreparedDescriptionLines(croppedWanted)), croppedWanted));
  // One step of 0.0001 further than 66.6667, the smallest change that survives the rounding to
  // four decimals, and already enough to need a new copy.
  cropped.CropRectangle.right = 66.6668;
  EXPECT_FALSE(SameDescription(ParsePreparedDescription(PreparedDescriptionLines(croppedWanted)),
                               DescribePreparedCopy(cropped, 0)));
}

}  // namespace
}  // namespace quintaro
