/*
 * Checks how outside files become templates in a store: develop presets are converted into a
 * parameter record, native template files are copied byte for byte, and others are refused. Most
 * tests write a file into one temporary folder, import it into another and read the record back
 * through the store, so the importer and the store are tested together. The cases cover the
 * conversion table, locales, text encodings, names, refused input and batches that go on after a
 * failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocale>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/lomo_processor.h"
#include "engine/params_fields.h"
#include "engine/params_record.h"
#include "engine/record_file.h"
#include "engine/test_pictures.h"
#include "platform/atomic_file.h"
#include "services/templates/develop_preset_conversion.h"
#include "services/program/exception_log.h"
#include "services/templates/template_importer.h"
#include "services/templates/template_names.h"
#include "services/templates/template_store.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::TempHome;

// A develop preset as the other editor writes it: tab-indented Lua with trailing commas.
std::string Preset(const std::vector<std::string>& settings, const std::string& title = "Warm",
                   const std::string& newline = "\n") {
  // The title is also written as internalName, so an empty or unusable title leaves no better name
  // to fall back on. Each setting gets its own line and comma; a case that needs a nested table
  // passes its lines as separate entries.
  std::string text = "s = {" + newline + "\tid = \"9F1C\"," + newline + "\tinternalName = \"" + title + "\"," +
                     newline + "\ttitle = \"" + title + "\"," + newline + "\ttype = \"Develop\"," + newline +
                     "\tvalue = {" + newline + "\t\tsettings = {" + newline;
  for (const std::string& entry : settings) text += "\t\t\t" + entry + "," + newline;
  return text + "\t\t}," + newline + "\t\tuuid = \"4B2A\"," + newline + "\t}," + newline + "\tversion = 0," +
         newline + "}" + newline;
}

// Reads a field by its name, so the tables below can list names and numbers. The path must name a
// field of the record, because the lookup's result is dereferenced at once. Fields that are not
// integers yield their first byte, which is enough for switches and small enumerations.
int FieldValue(const TLomoProcessorParamsV2& record, std::string_view path) {
  const FieldLocation at = *LocateRecordField(path);
  const std::uint8_t* bytes = RecordBytes(record).data() + at.offset;
  if (at.type != FieldType::Integer) return bytes[0];
  // Copying the bytes avoids relying on the field's alignment inside the record.
  std::int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Each test gets a fresh home, source folder and store. store_ is declared after templates_
// because it is built from that folder's path.
class TemplateImport : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = outside_ / name;
    WriteFileAtomically(path, bytes);
    return path;
  }
  TLomoProcessorParamsV2 ImportAndLoad(const std::string& bytes) {
    // The load uses the name Import returns, not the preset's title, so the helper also works when
    // the import cleans the name.
    const std::string name = TTemplateImporter::Import(Write("preset.lrtemplate", bytes), store_.Folder());
    return store_.LoadTemplate(name);
  }
  std::vector<std::string> Templates() const { return store_.List(); }

  TempHome home_;  // the log of failed imports
  TempFolder outside_;
  TempFolder templates_;
  TTemplateStore store_{templates_.path()};
};

// Each case imports a small preset and checks only the fields it lists. Between them the cases fix
// the scale of a setting, which key wins when two describe the same thing, the rounding, and the
// limits for extreme values.
TEST_F(TemplateImport, PresetValuesConvertByTheTable) {
  struct Expect {
    const char* field;
    int value;
  };
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::vector<Expect> expected;
  };
  // Exposure counts 64 per unit, so 0.50 gives 32 and 1.0 gives 64. The vignette starts at 191 and
  // gains 0.64 for each unit of darkening: -50 adds 32 for 223, and with another -25 the sum of 75
  // adds 48 for 239. Halves separate the rounding rules: 2.5 to 2 rules out rounding away from
  // zero, and -3.5 to -4 rules out cutting off. In the nested case, taking the deeper 3.0 would
  // give 192 instead of 32.
  const Case cases[] = {
      {"exposure from its 2012 key", {"Exposure2012 = 0.50"}, {{"TopCrop", 32}}},
      {"the plain key before the 2012 one", {"Exposure = 1.0", "Exposure2012 = 0.5"}, {{"TopCrop", 64}}},
      {"warm white balance", {"Temperature = 6500"}, {{"Temperature", 22}}},
      {"cool white balance", {"Temperature = 4000"}, {{"Temperature", -27}}},
      {"kelvin overrides the incremental shift", {"IncrementalTemperature = 10", "Temperature = 6500"},
       {{"Temperature", 22}}},
      {"incremental tint without a tint key", {"IncrementalTint = 20"}, {{"Tint", 36}}},
      {"a tint key overrides it", {"IncrementalTint = 20", "Tint = -7"}, {{"Tint", -7}}},
      {"shadow split toning at most 100", {"SplitToningShadowSaturation = 80"}, {{"ShadowsSaturation", 100}}},
      {"vignette", {"VignetteAmount = -50"}, {{"VignetteStregth", 223}, {"CrossProcessStrength", 2}}},
      {"post-crop vignette adds", {"VignetteAmount = -50", "PostCropVignetteAmount = -25"},
       {{"VignetteStregth", 239}, {"CrossProcessStrength", 2}}},
      {"no vignette", {}, {{"VignetteStregth", 191}, {"CrossProcessStrength", 1}}},
      {"strong contrast curve", {"Contrast = 190", "ToneCurveName = \"Strong Contrast\""}, {{"Contrast", 200}}},
      {"medium contrast curve", {"Contrast = 20", "ToneCurveName = \"Medium Contrast\""}, {{"Contrast", 25}}},
      {"negative clarity glows", {"Clarity2012 = -50"}, {{"Glow", 64}}},
      {"positive clarity has no effect", {"Clarity2012 = 50", "FillLight = 40"}, {{"Glow", 0}, {"Shadows", 0}}},
      {"grey", {"ConvertToGrayscale = true"}, {{"DesaturationType", dtAverage}}},
      {"halves go to even", {"Saturation = 2.5", "Vibrance = -3.5"}, {{"Saturation", 2}, {"Vibrance", -4}}},
      {"the rest of the table",
       {"Brightness = 50", "GrainAmount = 40", "HighlightRecovery = 30", "Shadows = 25", "Sharpness = 75",
        "SplitToningHighlightHue = 45", "SplitToningHighlightSaturation = 31"},
       {{"Brightness", 42}, {"Noise", 102}, {"Lights", -13}, {"Shadows", 16}, {"Sharpness", 8},
        {"LightsHue", 45}, {"LightsSaturation", 16}}},
      {"a leading sign", {"Exposure2012 = +0.50"}, {{"TopCrop", 32}}},
      {"NaN is no exposure", {"Exposure2012 = nan", "Temperature = nan"}, {{"TopCrop", 0}, {"Temperature", 0}}},
      {"huge values are held in range",
       {"Exposure2012 = 1e300", "Temperature = 1e300", "Brightness = -1e300", "Contrast = inf"},
       {{"TopCrop", 319}, {"Temperature", 180}, {"Brightness", -256}, {"Contrast", 200}}},
      {"the first entry of a key wins over one deeper in a nested table",
       {"Exposure2012 = 0.50", "Look = {", "\tParameters = {", "\t\tExposure2012 = 3.0", "\t}", "}"},
       {{"TopCrop", 32}}},
  };
  for (const Case& c : cases) {
    // Names the failing row, since all rows share the same check below.
    SCOPED_TRACE(c.what);
    const TLomoProcessorParamsV2 record = ImportAndLoad(Preset(c.settings));
    for (const Expect& e : c.expected) EXPECT_EQ(FieldValue(record, e.field), e.value) << e.field;
  }
}

// Qt's default locale and the C library's are separate settings, and number parsing may go through
// either, so both are switched to a decimal comma. A parser that followed them could stop at the
// point and read 0.5 as 0, giving a TopCrop of 0 instead of 32.
TEST_F(TemplateImport, DecimalCommaLocaleStillReadsAPoint) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The query's result points into storage that a later setlocale call may overwrite, so it is
  // copied into a string first.
  const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
  // Where the locale is missing, setlocale returns null and changes nothing; the test then still
  // covers the Qt half.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where it is installed
  const TLomoProcessorParamsV2 record = ImportAndLoad(Preset({"Exposure2012 = 0.5"}));
  std::setlocale(LC_NUMERIC, cLocale.c_str());
  QLocale::setDefault(before);
  EXPECT_EQ(record.TopCrop, 32);
}

TEST_F(TemplateImport, ConvertedRecordKeepsSwitchesOffAndTheToneCurvesStraight) {
  const TLomoProcessorParamsV2 record =
      ImportAndLoad(Preset({"Contrast2012 = 30", "Saturation = 20", "VignetteAmount = -40", "GrainAmount = 20"}));
  // Walks the whole field table by name prefix, so a switch added to the record later is checked
  // without touching this test.
  for (const RecordField& field : kRecordFields) {
    if (field.name.starts_with("Apply")) {
      EXPECT_EQ(FieldValue(record, field.name), 0) << field.name;
    }
  }
  EXPECT_EQ(record.TonalCurvePoints, IdentityCurve());
  EXPECT_EQ(record.BlueCurvePoints, IdentityCurve());
  // Unlike the tone curves, this curve rests at all zeros, not on the identity line.
  EXPECT_EQ(record.SaturationCurvePoints, T8PointsArray{});
  // These resting values are not zero and none of the four settings concerns them, so a record
  // built from plain zeros would fail here.
  EXPECT_EQ(record.RedFlashParms.position, 1);
  EXPECT_EQ(record.LayerParams.LayerSaturation, 100);
}

// Feeds a converted record to the real engine, which shows that the values are usable together and
// not just right one by one. The picture and the result height are set before ApplyEffects.
TEST_F(TemplateImport, ImportedPresetRendersAPicture) {
  const TLomoProcessorParamsV2 record = ImportAndLoad(
      Preset({"Exposure2012 = 0.8", "Contrast2012 = 40", "Temperature = 7200", "Tint = 12", "Saturation = -30",
              "Vibrance = 25", "Shadows2012 = 30", "Clarity2012 = -40", "GrainAmount = 30", "Sharpness = 60",
              "SplitToningShadowHue = 220", "SplitToningShadowSaturation = 30", "VignetteAmount = -60",
              "ConvertToGrayscale = false"}));
  const Bitmap picture = test::CoordinatePicture(48, 32);
  TLomoProcessor engine;
  engine.PrepairImage(picture);
  engine.SetResultImageHeight(32);
  ASSERT_NO_THROW(engine.ApplyEffects(record));
  const Bitmap& result = engine.BitmapWithEffects();
  ASSERT_GT(result.SizeBytes(), 0u);
  bool anyLight = false;
  // One byte above 16 is enough: the check catches an empty or black result without tying the test
  // to exact colours.
  for (std::size_t i = 0; i < result.SizeBytes(); ++i) anyLight = anyLight || result.Data()[i] > 16;
  EXPECT_TRUE(anyLight);
}

// The same preset in several encodings and line ends must give the same exposure and a UTF-8 name.
// In the Windows-1252 row the byte E9 is followed by a quote, which cannot be valid UTF-8, so the
// importer has to fall back to the other encoding.
TEST_F(TemplateImport, PresetEncodingsAndLineEnds) {
  const std::string plain = Preset({"Exposure2012 = 0.50"}, "Caf\xC3\xA9");
  const auto utf16 = [](const std::string& ascii, bool bigEndian) {
    std::string out;
    // Each character gets a zero byte, before it for big endian and after it for little endian.
    // The braces build a two-character string, so the zero is kept and does not end the text.
    for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  // Only ASCII goes through utf16(): the title of those rows is plain.
  const std::string ascii = Preset({"Exposure2012 = 0.50"}, "Cafe");
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
  };
  const Case cases[] = {
      {"UTF-8", plain, "Caf\xC3\xA9"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + plain, "Caf\xC3\xA9"},
      {"Windows-1252", Preset({"Exposure2012 = 0.50"}, "Caf\xE9"), "Caf\xC3\xA9"},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16(ascii, false), "Cafe"},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16(ascii, true), "Cafe"},
      {"UTF-16LE without a mark", utf16(ascii, false), "Cafe"},
      {"CR-only lines", Preset({"Exposure2012 = 0.50"}, "Cafe", "\r"), "Cafe"},
      {"CR LF lines", Preset({"Exposure2012 = 0.50"}, "Cafe", "\r\n"), "Cafe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = TTemplateImporter::Import(Write("p.lrtemplate", c.bytes), store_.Folder());
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(store_.LoadTemplate(name).TopCrop, 32);
    // Several rows yield the same name. Removing the template keeps a later row from passing on
    // what an earlier one left behind.
    fs::remove(store_.Folder() / name);
  }
}

// Titles come from outside and become file names in the store, so path separators, leading dots
// and control characters must drop out: "../../x" ends as "x". A long title is cut to the limit,
// and one with nothing left is refused.
TEST_F(TemplateImport, PresetTitlesBecomePlainNames) {
  struct Case {
    std::string title;
    std::string name;  // empty: refused
  };
  const Case cases[] = {
      {"../../x", "x"},
      {"a/b", "ab"},
      {"..\\evil", "evil"},
      {".x", "x"},
      {"Tab\there", "Tabhere"},
      {std::string(300, 'w'), std::string(kMaxTemplateNameBytes, 'w')},
      {"", ""},
      {"...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const fs::path file = Write("p.lrtemplate", Preset({"Exposure2012 = 0.5"}, c.title));
    if (c.name.empty()) {
      EXPECT_THROW(TTemplateImporter::Import(file, store_.Folder()), TTemplateNameRefused);
      // The folder is empty at this point only because the accepted rows remove their template at
      // the end of the loop.
      EXPECT_TRUE(Templates().empty());
      continue;
    }
    EXPECT_EQ(TTemplateImporter::Import(file, store_.Folder()), c.name);
    EXPECT_EQ(Templates(), std::vector<std::string>{c.name});
    fs::remove(store_.Folder() / c.name);
  }
}

TEST_F(TemplateImport, BadPresetsWriteNothing) {
  // The setting's line lacks its comma, while the type line has one, so the file still counts as a
  // preset and fails on the value.
  const std::string noComma = "s = {\n\ttitle = \"Late\",\n\ttype = \"Develop\",\n\tvalue = {\n\t\tsettings = {\n"
                              "\t\t\tExposure2012 = 0.5\n\t\t}\n\t}\n}\n";
  EXPECT_THROW(ImportAndLoad(noComma), TPresetValueError);
  EXPECT_THROW(ImportAndLoad(Preset({"Exposure2012 = much"})), TPresetValueError);
  // Reading only up to the second point would give a plausible 1.000, so the whole text has to be
  // a number.
  EXPECT_THROW(ImportAndLoad(Preset({"Exposure2012 = 1.000.5"})), TPresetValueError);
  // Almost a preset: "Develop" without its comma is some other file, and not a template.
  std::string notQuite = Preset({"Exposure2012 = 0.5"});
  // Search text and replacement are both ten characters long, so only the comma turns into a space
  // and the rest of the file keeps its place.
  notQuite.replace(notQuite.find("\"Develop\","), 10, "\"Develop\" ");
  EXPECT_THROW(ImportAndLoad(notQuite), std::runtime_error);
  EXPECT_TRUE(Templates().empty());
}

// Native files lose the last extension and everything up to the four underscores: "17____Warm
// evening.qtp" becomes "Warm evening", while "winter.bw.qtp" keeps its inner dot. "abc____.qtp"
// leaves no name and is refused.
TEST_F(TemplateImport, NativeTemplatesAreCopiedUnderTheirNames) {
  TLomoProcessorParamsV2 record = NeutralParams();
  record.Contrast = 33;
  const std::string one = SerializeRecords(std::vector{record});
  struct Case {
    const char* file;
    std::string bytes;
    const char* name;  // nullptr: refused
  };
  // The sizes matter as much as the names: one record, two records in a row and one of the older
  // size are accepted, while no bytes at all or 1000 bytes are not.
  const Case cases[] = {
      {"17____Warm evening.qtp", one, "Warm evening"},
      {"Warm.qtp", one, "Warm"},
      {"a1b2____Warm tones.qtp", one, "Warm tones"},
      {"____x.qtp", one, "x"},
      {"winter.bw.qtp", one, "winter.bw"},
      {"two.qtp", one + one, "two"},
      {"old.qtp", std::string(kRecordSizeV1, '\0'), "old"},
      {"abc____.qtp", one, nullptr},
      {"empty.qtp", "", nullptr},
      {"short.qtp", std::string(1000, '\1'), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = Write(c.file, c.bytes);
    if (!c.name) {
      EXPECT_ANY_THROW(TTemplateImporter::Import(file, store_.Folder()));
      continue;
    }
    EXPECT_EQ(TTemplateImporter::Import(file, store_.Folder()), c.name);
    // Equal bytes show a plain copy: a record of the older size is not rewritten in the new one on
    // import.
    EXPECT_EQ(ReadWholeFile(store_.Folder() / c.name), c.bytes);
  }
  // The list sorts without regard to case; by byte value the names with a capital W would come
  // before "old".
  EXPECT_EQ(Templates(), (std::vector<std::string>{"old", "two", "Warm", "Warm evening", "Warm tones", "winter.bw",
                                                    "x"}));
  EXPECT_EQ(store_.LoadTemplate("Warm evening").Contrast, 33);
}

TEST_F(TemplateImport, BinaryAndHugeFilesAreRefused) {
  const Bitmap noise = test::RandomPicture(37, 21, PixelFormat::Bgr24, 3);
  EXPECT_ANY_THROW(ImportAndLoad(std::string(reinterpret_cast<const char*>(noise.Data()), noise.SizeBytes())));
  // 200 MB, sparse: refused by its size without being read.
  const fs::path huge = outside_ / "huge.qtp";
  WriteFileAtomically(huge, "");
  // Growing the file with truncate leaves a hole, so the test needs next to no disk space for it.
  ASSERT_EQ(::truncate(huge.c_str(), 200LL * 1024 * 1024), 0);
  EXPECT_ANY_THROW(TTemplateImporter::Import(huge, store_.Folder()));
  EXPECT_ANY_THROW(TTemplateImporter::Import(outside_ / "missing.qtp", store_.Folder()));
  // The last two are no regular files to read: a path with nothing there, and a folder.
  EXPECT_ANY_THROW(TTemplateImporter::Import(outside_.path(), store_.Folder()));
  EXPECT_TRUE(Templates().empty());
}

// The broken file stands between two good ones, so the last import shows that the batch went on.
// The report keeps the good names in the order given and the failed file with its full path.
TEST_F(TemplateImport, ManyFilesGoOnAfterAFailure) {
  const fs::path first = Write("first.qtp", SerializeRecords(std::vector{NeutralParams()}));
  const fs::path broken = Write("broken.qtp", std::string(500, 'x'));
  const fs::path last = Write("last.lrtemplate", Preset({"Exposure2012 = 0.5"}, "Last"));
  const TTemplateImportReport report = ImportTemplates({first, broken, last}, store_.Folder());

  EXPECT_EQ(report.imported, (std::vector<std::string>{"first", "Last"}));
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed[0].file, broken);
  EXPECT_EQ(Templates(), (std::vector<std::string>{"first", "Last"}));
  // The message for the user names only the failed file, and once; the log in the temporary home
  // gets the failure as well.
  const QString message = FailedImportsMessage(report);
  EXPECT_EQ(message.count(QStringLiteral("broken.qtp")), 1);
  EXPECT_FALSE(message.contains(QStringLiteral("first.qtp")));
  EXPECT_NE(ReadExceptionLog().find("Template import Error"), std::string::npos);
  // An empty batch has no failures, so there is no message to show.
  EXPECT_TRUE(FailedImportsMessage(ImportTemplates({}, store_.Folder())).isEmpty());
}

}  // namespace
}  // namespace quintaro
