/*
 * Checks the binary layout of the effect record, the files that hold rows of such records, the
 * conversion of old records, the range check before rendering and the reset to a baseline. One
 * filled record and a hand-placed byte image of it anchor the layout checks: the record must write
 * those bytes and the bytes must parse back to it. The file checks reuse that image or build their
 * own bytes, write them under a folder named after the process id and read them back. The range
 * checks start from the filled record or from random bytes and walk the shared field table to find
 * what must hold. Since records compare byte by byte, padding counts in every whole-record
 * comparison.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <span>
#include <string>

#include <unistd.h>

#include "engine/baseline_record.h"
#include "engine/params_fields.h"
#include "engine/params_record.h"
#include "engine/params_record_v1.h"
#include "engine/params_validation.h"
#include "engine/record_file.h"
#include "platform/atomic_file.h"

namespace quintaro {
namespace {

// An independent little-endian writer: offsets are taken from the record's documentation,
// not from the struct or its table.
struct LittleEndianBuffer {
  std::string bytes;
  // Bytes that no call writes stay zero, like the untouched fields and padding of a record made
  // with {}, so a golden image needs to name only the values that are not zero.
  explicit LittleEndianBuffer(std::size_t size) : bytes(size, '\0') {}
  void U8(int at, std::uint8_t v) { bytes[at] = static_cast<char>(v); }
  void I32(int at, std::int32_t v) {
    // The shifts work on the unsigned value, so a negative number goes out as its two's
    // complement: -150 is 0xFFFFFF6A and is stored as 6A FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  void F64(int at, double v) {
    // The bit pattern is split, not the number: 0.0625 is 0x3FB0000000000000, so bytes 0 to 5 are
    // zero, byte 6 is B0 and byte 7 is 3F.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  void Point(int at, int index, std::int32_t x, std::int32_t y) {
    // A point takes eight bytes, X before Y. Point(552, 2, 100, 150) therefore writes 100 at 568
    // and 150 at 572.
    I32(at + 8 * index, x);
    I32(at + 8 * index + 4, y);
  }
};

// One value in every kind of field, at the start, the end and around the padding.
TLomoProcessorParamsV2 SampleRecord() {
  // Starting from {} makes the padding zero as well, which the byte comparison with SampleGolden
  // needs. A value changed here has to be changed there too, at its offset.
  TLomoProcessorParamsV2 r{};
  r.ResultHeight = 1080;
  r.ApplyContrast = 1;
  r.Contrast = -150;
  r.Saturation = -100;
  r.Brightness = 256;
  r.RGBIntensityParams = {-7, 8, -9};
  r.ApplyLightsColor = 1;
  r.LightsHue = 360;
  r.VioletFlashParms = {3, 200};
  r.BlueFlashParms = {7, 255};
  r.ApplyVignette = 1;
  r.CrossProcessStrength = 255;
  r.VignetteStregth = -255;
  r.ApplyQuatro = 1;
  r.QuatroOneShift = 0.0625;
  r.ApplyFilm = 1;
  r.ApplySecondLayer = 1;
  r.ApplyGhost = 1;
  r.ApplyColorPopup = 1;
  // The set is kept as one bit per colour. These two are bits 0 and 5, the 0x21 that SampleGolden
  // expects at offset 284.
  r.PopupColors = (1 << pclRed) | (1 << pclViolet);
  r.PopupSurroundingSaturation = 100;
  r.PopupColorsTolerance = 30;
  r.ApplyBadPrint = 1;
  r.ApplyLights = 1;
  r.Lights = -64;
  r.DesaturationType = dtInfrared;
  r.ApplyRemoveBlueChanel = 1;
  r.ApplyRemoveRedChanel = 1;
  r.ApplyScratchesDustDirt = 1;
  r.ScratchesDustDirtIndex = 17;
  r.ApplyPolaroid = 1;
  r.ApplyRedContrast = 1;
  r.RedContrast = 255;
  r.LuminanceNoiseRestore = 12345678;
  r.ApplyLayer = 1;
  r.LayerParams.LayerBlendMode = ielLuminosity;
  r.LayerParams.LayerBaseImageSource = lisFinal;
  r.LayerParams.LayerPosition = lpBottom;
  r.LayerParams.LayerTransparency = 128;
  r.LayerParams.LayerBlur = 50;
  r.LayerParams.LayerNegative = 1;
  r.ApplyLensFlare = 1;
  r.LensFlarePosition = 4;
  r.ApplyFrame = 1;
  r.FrameWidth = 100;
  r.SaturationBrush = 37;
  r.TonalCurvePoints = IdentityCurve();
  r.RedCurvePoints[2] = {100, 150};
  // The last point of the last curve, at 992 and 996, directly before the twenty trailing
  // integers. Its X of -1 marks an unused point, so validation must leave the Y of -2 alone.
  r.BrightnessForHuePoints[7] = {-1, -2};
  // The trailing integers lie in falling order: Param20 is at 1000 and Param1 at 1076, the last
  // four bytes of the record. Filling both ends shows a reversed order or a shifted block.
  r.Param20 = -1;
  r.Param1 = 0x7FFFFFFF;
  return r;
}

LittleEndianBuffer SampleGolden() {
  LittleEndianBuffer g(1080);
  g.I32(0, 1080);
  g.U8(4, 1);
  g.I32(8, -150);
  g.I32(24, -100);
  g.I32(64, 256);
  g.I32(128, -7), g.I32(132, 8), g.I32(136, -9);
  g.U8(140, 1);
  g.I32(144, 360);
  // Each flash pair holds the position first and the alpha four bytes later.
  g.I32(184, 3), g.I32(188, 200);
  g.I32(244, 7), g.I32(248, 255);
  g.U8(252, 1);
  g.I32(256, 255);
  g.I32(260, -255);
  g.U8(264, 1);
  g.F64(272, 0.0625);
  g.U8(280, 1), g.U8(281, 1), g.U8(282, 1), g.U8(283, 1);
  g.U8(284, 0x21);
  g.I32(288, 100);
  g.I32(292, 30);
  g.U8(296, 1), g.U8(297, 1);
  g.I32(300, -64);
  g.U8(313, 11);
  g.U8(314, 1), g.U8(316, 1), g.U8(317, 1);
  g.I32(320, 17);
  g.U8(328, 1), g.U8(329, 1);
  g.I32(332, 255);
  g.I32(392, 12345678);
  g.U8(396, 1);
  // The layer block starts at 400 with its three one-byte codes. Byte 403 is padding, which puts
  // the transparency at 404.
  g.U8(400, 37), g.U8(401, 1), g.U8(402, 1);
  g.I32(404, 128);
  g.I32(420, 50);
  g.U8(424, 1);
  g.U8(428, 1);
  g.I32(432, 4);
  g.U8(460, 1);
  g.I32(464, 100);
  g.I32(484, 37);
  // The eight curves of 64 bytes fill 488 to 999. An identity curve has its two end points at 0
  // and 199 and -1 in both coordinates of the six unused points.
  g.Point(488, 0, 0, 0), g.Point(488, 1, 199, 199);
  for (int i = 2; i < 8; ++i) g.Point(488, i, -1, -1);
  g.Point(552, 2, 100, 150);
  g.Point(936, 7, -1, -2);
  g.I32(1000, -1);
  g.I32(1076, 0x7FFFFFFF);
  return g;
}

// Copies the raw bytes with their length, so that zero bytes inside the record do not cut the
// comparison short.
std::string BytesOf(const TLomoProcessorParamsV2& r) {
  const auto b = RecordBytes(r);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(ParamsRecord, LayoutMatchesAnIndependentLittleEndianWriter) {
  const std::string golden = SampleGolden().bytes;
  // Writing and reading are checked separately against the golden bytes. A round trip alone would
  // also pass if both used the same wrong offset.
  EXPECT_EQ(BytesOf(SampleRecord()), golden);
  const RecordFileContent read = ParseRecordFile(golden);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0], SampleRecord());
  EXPECT_EQ(read.records[0].QuatroOneShift, 0.0625);
  EXPECT_EQ(read.records[0].LayerParams.LayerBlur, 50);
}

TEST(ParamsRecord, PaddingAndOddBooleanBytesSurviveReadCopyWrite) {
  LittleEndianBuffer g = SampleGolden();
  // Gives every padding byte a value that is not zero and counts up within its gap, so that
  // dropped, cleared or swapped bytes show in the final comparison.
  for (const auto& pad : record_fields::kRecordPadding)
    for (int i = 0; i < pad.length; ++i) g.U8(pad.offset + i, static_cast<std::uint8_t>(0xA0 + i));
  g.U8(12, 2);    // ApplySmartContrast holds 2
  g.U8(313, 200); // an unknown desaturation code
  // Two records make 2160 bytes, a multiple of 1080 but not of 488, so the file can only be taken
  // as new records.
  const std::string original = g.bytes + g.bytes;

  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("record_round_trip_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // file is read.
    std::ofstream(dir / "in.qvh", std::ios::binary) << original;
  }
  const RecordFileContent read = ReadRecordFile(dir / "in.qvh");
  ASSERT_EQ(read.kind, RecordFileKind::NewRecords);
  ASSERT_EQ(read.records.size(), 2u);
  // Writing from a copy also proves that copying a record carries its padding and odd codes along.
  const std::vector<TLomoProcessorParamsV2> copy = read.records;
  WriteRecordFile(dir / "out.qvh", copy);
  std::ifstream in(dir / "out.qvh", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, original);
  // A stored 2 counts as true although it is not 1. Reading must not turn it into 1, or the
  // written file would differ.
  EXPECT_TRUE(IsTrue(copy[0].ApplySmartContrast));
  std::filesystem::remove_all(dir);
}

TEST(ParamsRecord, EqualityComparesEveryByteIncludingPadding) {
  TLomoProcessorParamsV2 a = SampleRecord();
  TLomoProcessorParamsV2 b = a;
  EXPECT_EQ(a, b);
  // The last of the seven padding bytes between the flag at 264 and the double at 272.
  b.Padding265[6] = 1;
  EXPECT_NE(a, b);
  // Resets the first change, so the next inequality can come only from the padding inside the
  // layer.
  b = a;
  b.LayerParams.Padding3 = 1;
  EXPECT_NE(a, b);
}

TEST(ParamsRecord, NewRecordIsAllZeroBytes) {
  // The curves are zero too, not identity curves; those have to be set explicitly.
  const TLomoProcessorParamsV2 r{};
  EXPECT_EQ(BytesOf(r), std::string(1080, '\0'));
}

struct SizeCase {
  std::uintmax_t size;
  RecordFileKind kind;
  std::size_t records;
};

TEST(RecordFile, KindAndCountFollowTheSizeRule) {
  // Multiples of 1080 are new records and other multiples of 488 are old ones. 65880 is the least
  // size above zero that fits both, 61 * 1080 and 135 * 488, and must count as new; size 0 fits
  // both as well and gives an empty list of new records.
  const SizeCase cases[] = {
      {0, RecordFileKind::NewRecords, 0},      {488, RecordFileKind::OldRecords, 1},
      {976, RecordFileKind::OldRecords, 2},    {1080, RecordFileKind::NewRecords, 1},
      {500, RecordFileKind::NotARecordFile, 0}, {65880, RecordFileKind::NewRecords, 61},
  };
  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("record_sizes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    const auto file = dir / std::to_string(c.size);
    std::ofstream(file, std::ios::binary) << std::string(c.size, '\0');
    const RecordFileContent content = ReadRecordFile(file);
    EXPECT_EQ(content.kind, c.kind);
    EXPECT_EQ(content.records.size(), c.records);
  }
  // A missing file and a folder are reported by kind, without an exception.
  EXPECT_EQ(ReadRecordFile(dir / "missing").kind, RecordFileKind::NotARecordFile);
  EXPECT_EQ(ReadRecordFile(dir).kind, RecordFileKind::NotARecordFile);
  // Records past the limit are refused unread (a sparse file: nothing is written).
  const std::uintmax_t tooMany = (kMaxRecordFileBytes / kRecordSizeV2 + 1) * kRecordSizeV2;
  // The size is the first multiple of the record size above the limit: the division rounds down
  // and one record is added. With a limit of 2000, for instance, it would be 2160.
  std::ofstream(dir / "huge", std::ios::binary).close();
  std::filesystem::resize_file(dir / "huge", tooMany);
  // By the size rule alone this is still a good record file, so the exception below can come only
  // from the limit.
  ASSERT_EQ(RecordFileKindOfSize(tooMany), RecordFileKind::NewRecords);
  EXPECT_THROW(ReadRecordFile(dir / "huge"), FileTooLarge);
  std::filesystem::remove_all(dir);
}

TEST(RecordFile, OldRecordsAreConvertedIntoTheFillBase) {
  LittleEndianBuffer old(2 * 488);
  // Old records follow each other every 488 bytes. Offset 484 is the last integer of the first one
  // and 488 + 8 lies in the second, so a wrong stride would miss one of the two values.
  old.I32(484, 37);        // SaturationBrush of record 0
  old.I32(488 + 8, -20);   // Contrast of record 1
  TLomoProcessorParamsV2 base{};
  base.Param7 = 77;
  const RecordFileContent content = ParseRecordFile(old.bytes, base);
  ASSERT_EQ(content.kind, RecordFileKind::OldRecords);
  ASSERT_EQ(content.records.size(), 2u);
  EXPECT_EQ(content.records[0].SaturationBrush, 37);
  EXPECT_EQ(content.records[1].Contrast, -20);
  // The old format has no such field, so its value comes from the base record, for the second
  // record as well as the first.
  EXPECT_EQ(content.records[1].Param7, 77);
  EXPECT_EQ(content.records[1].TonalCurvePoints, IdentityCurve());
}

TEST(ConvertV1ToV2, CopiesTheOldFieldsAndStartsTheCurves) {
  LittleEndianBuffer oldBytes(488);
  oldBytes.I32(484, 37);       // SaturationBrush
  oldBytes.I32(8, 99);         // Contrast
  oldBytes.F64(272, 0.25);     // QuatroOneShift
  oldBytes.U8(400, 11), oldBytes.U8(403, 0x5A), oldBytes.U8(426, 0x6B);  // layer, its padding
  oldBytes.U8(5, 0x33);        // record padding in the old bytes
  TLomoProcessorParamsV1 old;
  std::copy(oldBytes.bytes.begin(), oldBytes.bytes.end(), old.Bytes.begin());

  TLomoProcessorParamsV2 target{};
  // The target starts with marks in places the old record must not touch, and with a curve point
  // that the conversion has to overwrite.
  target.Padding5[0] = 0x44;
  target.Padding461[2] = 0x55;
  target.Param1 = 1, target.Param13 = 13, target.Param20 = 20;
  target.TonalCurvePoints[5] = {3, 4};
  ConvertLomoProcessorParamsV1ToV2(old, target);

  EXPECT_EQ(target.SaturationBrush, 37);
  EXPECT_EQ(target.Contrast, 99);
  EXPECT_EQ(target.QuatroOneShift, 0.25);
  EXPECT_EQ(target.LayerParams.LayerBlendMode, 11);
  EXPECT_EQ(target.LayerParams.Padding3, 0x5A);  // the layer goes as its 28 bytes
  EXPECT_EQ(target.LayerParams.Padding25[1], 0x6B);
  // The old bytes hold 0x33 here. A plain copy of all 488 bytes would have brought it over.
  EXPECT_EQ(target.Padding5[0], 0x44);            // record padding is not a field
  EXPECT_EQ(target.Padding461[2], 0x55);
  EXPECT_EQ(target.Param1, 1);
  EXPECT_EQ(target.Param13, 13);
  EXPECT_EQ(target.Param20, 20);
  for (const T8PointsArray* c : {&target.TonalCurvePoints, &target.RedCurvePoints,
                                 &target.GreenCurvePoints, &target.BlueCurvePoints,
                                 &target.SaturationCurvePoints})
    EXPECT_EQ(*c, IdentityCurve());
  const T8PointsArray hue = {TPoint{49, 0}, TPoint{49, 199}, TPoint{-1, -1}, TPoint{-1, -1},
                             TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}, TPoint{-1, -1}};
  for (const T8PointsArray* c : {&target.HueShiftCurvePoints, &target.SaturationForHuePoints,
                                 &target.BrightnessForHuePoints})
    EXPECT_EQ(*c, hue);
}

TEST(ValidatedForRendering, BringsReadFieldsIntoRangeAndLeavesTheStoredRecord) {
  TLomoProcessorParamsV2 stored = SampleRecord();
  stored.ApplySmartContrast = 2;
  // Unknown codes are replaced by a default, not clamped to the nearest code: 12 becomes dtNone,
  // not the dtInfrared of 11. Integers are clamped instead, so -65 becomes -64.
  stored.DesaturationType = 12;
  stored.PopupColors = 0xFF;
  stored.Contrast = 100000;
  stored.Shadows = -65;
  stored.VioletFlashParms = {0, 300};
  stored.RGBIntensityParams.Green = 101;
  stored.QuatroOneShift = std::numeric_limits<double>::quiet_NaN();
  stored.LayerParams.LayerBaseImageSource = 9;
  stored.LayerParams.LayerNegative = 7;
  stored.RedCurvePoints[2] = {500, -3};
  // A negative X becomes the marker -1. A point that is marked unused keeps its Y even when that
  // is far out of range.
  stored.RedCurvePoints[3] = {-8, 1000};
  stored.ResultHeight = -5;   // not read by the engine: carried as stored
  stored.TopCrop = 319;
  const TLomoProcessorParamsV2 before = stored;

  const TLomoProcessorParamsV2 v = ValidatedForRendering(stored);
  EXPECT_EQ(stored, before);
  EXPECT_EQ(v.ApplySmartContrast, 1);
  EXPECT_EQ(v.DesaturationType, dtNone);
  EXPECT_EQ(v.PopupColors, 0x3F);
  EXPECT_EQ(v.Contrast, 200);
  EXPECT_EQ(v.Shadows, -64);
  EXPECT_EQ(v.VioletFlashParms.position, 1);
  EXPECT_EQ(v.VioletFlashParms.alpha, 255);
  EXPECT_EQ(v.RGBIntensityParams.Green, 100);
  EXPECT_EQ(v.QuatroOneShift, 0.0);
  EXPECT_EQ(v.LayerParams.LayerBaseImageSource, lisStart);
  EXPECT_EQ(v.LayerParams.LayerNegative, 1);
  EXPECT_EQ(v.RedCurvePoints[2], (TPoint{199, 0}));
  EXPECT_EQ(v.RedCurvePoints[3], (TPoint{-1, 1000}));  // an end marker keeps its Y
  EXPECT_EQ(v.ResultHeight, -5);
  EXPECT_EQ(v.TopCrop, 319);
  EXPECT_EQ(v.ApplyLayer, 1);
  EXPECT_EQ(std::memcmp(v.Padding5, before.Padding5, 3), 0);

  TLomoProcessorParamsV2 badBlend = stored;
  badBlend.LayerParams.LayerBlendMode = 200;
  // An unknown blend code keeps the layer on and blends as normal.
  EXPECT_EQ(ValidatedForRendering(badBlend).ApplyLayer, 1);
  EXPECT_EQ(ValidatedForRendering(badBlend).LayerParams.LayerBlendMode, ielNormal);
  // Infinity falls back to 0 like NaN, whereas the finite 3.5 below is clamped to the upper end,
  // 1.
  badBlend.QuatroOneShift = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ValidatedForRendering(badBlend).QuatroOneShift, 0.0);
  badBlend.QuatroOneShift = 3.5;
  EXPECT_EQ(ValidatedForRendering(badBlend).QuatroOneShift, 1.0);
}

// Every field the engine reads lies in its range after validation, whatever the bytes.
void ExpectInRange(std::span<const RecordField> fields, const std::uint8_t* base) {
  for (const RecordField& f : fields) {
    // Fields the table does not mark as checked may hold anything after validation.
    if (!f.checked) continue;
    const std::uint8_t* at = base + f.offset;
    SCOPED_TRACE(std::string(f.name));
    switch (f.type) {
      case FieldType::Integer: {
        std::int32_t v;
        std::memcpy(&v, at, 4);
        EXPECT_GE(v, f.min);
        EXPECT_LE(v, f.max);
        break;
      }
      case FieldType::Boolean: EXPECT_LE(*at, 1); break;
      case FieldType::Enumeration: EXPECT_LE(*at, f.max); break;
      // For a set, the maximum serves as a mask of allowed bits: with 0x3F, a value of 0x40 leaves
      // a bit over and fails.
      case FieldType::Set: EXPECT_EQ(*at & ~f.max, 0); break;
      case FieldType::Double: {
        double v;
        std::memcpy(&v, at, 8);
        // Both comparisons are false for NaN, so this also refuses a value that is not a number.
        EXPECT_TRUE(v >= f.min && v <= f.max) << v;
        break;
      }
      case FieldType::Curve:
        for (int i = 0; i < 8; ++i) {
          std::int32_t x, y;
          std::memcpy(&x, at + 8 * i, 4);
          std::memcpy(&y, at + 8 * i + 4, 4);
          EXPECT_TRUE(x >= -1 && x <= 199) << x;
          if (x != -1) {
            EXPECT_TRUE(y >= 0 && y <= 199) << y;
          }
        }
        break;
      // A field with members is checked by recursion. Member offsets count from the start of their
      // parent, so the field's own address becomes the new base.
      default: ExpectInRange(f.members, at); break;
    }
  }
}

TEST(ValidatedForRendering, AnyBytesComeOutInRangeAndStayPut) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    TLomoProcessorParamsV2 r;
    for (std::uint8_t& b : RecordBytes(r)) b = static_cast<std::uint8_t>(rng());
    // Random bytes give a NaN or infinity in only about one of 1024 values' worth of exponents per
    // sign pair, so a NaN is forced in every third round.
    if (round % 3 == 0) r.QuatroOneShift = std::numeric_limits<double>::quiet_NaN();
    const TLomoProcessorParamsV2 v = ValidatedForRendering(r);
    ExpectInRange(kRecordFields, RecordBytes(v).data());
    // A second validation must change nothing. Comparing bytes keeps this meaningful for padding
    // and unchecked fields too.
    EXPECT_EQ(ValidatedForRendering(v), v);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ValidatedForRendering, AValidRecordIsUnchanged) {
  TLomoProcessorParamsV2 r = SampleRecord();
  // The sample leaves these four positions at 0, below the lowest valid position of 1, and
  // validation would raise them.
  for (TFlashParams* f : {&r.RedFlashParms, &r.OrangeFlashParms, &r.YellowFlashParms,
                          &r.GreenFlashParms})
    f->position = 1;
  EXPECT_EQ(ValidatedForRendering(r), r);
}

TEST(BaselineRecord, SetsTheListedFieldsAndKeepsTheRest) {
  TLomoProcessorParamsV2 r;
  // Marks every byte, so an integer the reset skips reads 0x7F7F7F7F and one it sets to zero is
  // told apart from one that was zero before.
  for (std::uint8_t& b : RecordBytes(r)) b = 0x7F;
  ResetToBaseline(r);
  EXPECT_EQ(r.Contrast, 0);
  EXPECT_EQ(r.ApplyBlurChannel, 0);
  EXPECT_EQ(r.QuatroOneShift, 0.0);
  EXPECT_EQ(r.PopupColors, 0);
  EXPECT_EQ(r.RGBIntensityParams.Blue, 0);
  EXPECT_EQ(r.DesaturationType, dtNone);
  EXPECT_EQ(r.LuminanceNoiseTreshold, 255);
  EXPECT_EQ(r.DeepSkyHue, 190);
  EXPECT_EQ(r.CrossProcessStrength, 1);
  for (const TFlashParams* f : {&r.VioletFlashParms, &r.RedFlashParms, &r.OrangeFlashParms,
                                &r.YellowFlashParms, &r.GreenFlashParms, &r.BlueFlashParms}) {
    EXPECT_EQ(f->position, 1);
    EXPECT_EQ(f->alpha, 0);
  }
  EXPECT_EQ(r.LayerParams.LayerBlendMode, ielAdd);
  EXPECT_EQ(r.LayerParams.LayerBaseImageSource, lisStart);
  EXPECT_EQ(r.LayerParams.LayerPosition, lpTop);
  EXPECT_EQ(r.LayerParams.LayerNegative, 0);
  EXPECT_EQ(r.LensFlarePosition, 4);
  // The baseline curves are not IdentityCurve(): their third point is in use here, and 200 is one
  // more than the 199 to which validation clamps a curve point.
  EXPECT_EQ(r.TonalCurvePoints[2], (TPoint{200, 200}));
  EXPECT_EQ(r.BlueCurvePoints[1], (TPoint{0, 0}));
  EXPECT_EQ(r.HueShiftCurvePoints[2], (TPoint{0, 0}));
  // Not named: kept from the last application.
  EXPECT_EQ(r.Lights, 0x7F7F7F7F);
  EXPECT_EQ(r.SaturationBrush, 0x7F7F7F7F);
  EXPECT_EQ(r.PopupColorsTolerance, 0x7F7F7F7F);
  EXPECT_EQ(r.FrameWidth, 0x7F7F7F7F);
  EXPECT_EQ(r.ChromaticAberrationRemoval, 0x7F7F7F7F);
  EXPECT_EQ(r.ApplyFrame, 0x7F);
  EXPECT_EQ(r.Param9, 0x7F7F7F7F);
  EXPECT_EQ(r.Padding265[0], 0x7F);
  EXPECT_EQ(r.LayerParams.Padding25[0], 0x7F);
}

}  // namespace
}  // namespace quintaro
