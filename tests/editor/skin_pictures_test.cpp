#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "editor/window/skin_pictures.h"
#include "platform/atomic_file.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "log_capture.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// One colour throughout, so scaling changes the size and no pixel value, and results can be
// compared exactly.
Bitmap Plain(int width, int height, Rgb colour) {
  Bitmap b(width, height);
  Fill(b, colour);
  return b;
}

class SkinPictures : public testing::Test {
 protected:
  // Every required file, in its usual size and a colour of its own; rulers 100 wide.
  void WriteRequired() {
    int shade = 10;
    for (const TSkinFile& file : kSkinFiles) {
      // These two are left out because a plain ruler can serve for both; tests that need them
      // write them themselves.
      if (file.picture == TSkinPicture::RulerShort || file.picture == TSkinPicture::RulerLong) continue;
      // A width of 0 in the table means that the file has no fixed width, and 100 is used instead.
      // The shade must fit in a byte, which steps of 10 from 10 allow for 25 files.
      Write(file.fileName, Plain(file.width ? file.width : 100, file.height, Rgb{static_cast<std::uint8_t>(shade), 0, 0}));
      shade += 10;
    }
  }
  void Write(std::string_view name, const Bitmap& picture) { SaveImageFile(picture, folder_ / std::string(name)); }

  TempFolder folder_;
  testing_support::LogCapture log_;
};

TEST_F(SkinPictures, OnlyThePlainRulerServesShortAndLongSlidersWhileTemperatureTintAndHueKeepTheirOwn) {
  WriteRequired();
  // Already 17 high, the usual ruler height, so loading it needs no scaling and logs nothing.
  const Bitmap plain = Plain(120, 17, Rgb{0, 200, 0});
  Write("SliderRuler.bmp", plain);
  const TSkinPictures skin = LoadSkinPictureFiles(folder_.path());
  EXPECT_EQ(skin.StandIns(), 0);
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_EQ(skin.Ruler("gbrRedContrast"), plain);
  EXPECT_EQ(skin.Ruler("gbrBrightness"), plain);
  EXPECT_EQ(skin.Ruler("gbrLayerBlur"), plain);
  EXPECT_EQ(skin.Ruler("gbrTemperature"), skin.Picture(TSkinPicture::RulerTemp));
  EXPECT_EQ(skin.Ruler("gbrTint"), skin.Picture(TSkinPicture::RulerTint));
  EXPECT_EQ(skin.Ruler("gbrLightsHue"), skin.Picture(TSkinPicture::RulerHue));
  EXPECT_EQ(skin.Ruler("gbrShadowsHue"), skin.Picture(TSkinPicture::RulerHue));
  // Makes sure that the comparisons above could fail: the special rulers really differ from the
  // plain one and from each other.
  EXPECT_NE(skin.Ruler("gbrTemperature"), plain);
  EXPECT_NE(skin.Ruler("gbrTint"), skin.Ruler("gbrLightsHue"));
}

TEST_F(SkinPictures, TheShortAndLongRulersWinOverThePlainOneEachOnItsOwn) {
  WriteRequired();
  const Bitmap plain = Plain(120, 17, Rgb{0, 200, 0}), shortRuler = Plain(60, 17, Rgb{0, 0, 200}),
               longRuler = Plain(160, 17, Rgb{200, 200, 0});
  Write("SliderRuler.bmp", plain);
  Write("SliderRulerShort.bmp", shortRuler);
  // With no long ruler yet, this long slider takes the short one in preference to the plain one.
  EXPECT_EQ(LoadSkinPictureFiles(folder_.path()).Ruler("gbrBrightness"), shortRuler);
  Write("SliderRulerLong.bmp", longRuler);
  const TSkinPictures skin = LoadSkinPictureFiles(folder_.path());
  EXPECT_EQ(skin.Ruler("gbrColorBalanceBlue"), shortRuler);
  EXPECT_EQ(skin.Ruler("gbrBrightness"), longRuler);
  // A broken long ruler gives way to the short one.
  WriteFileAtomically(folder_ / "SliderRulerLong.bmp", "BM broken");
  EXPECT_EQ(LoadSkinPictureFiles(folder_.path()).Ruler("gbrBrightness"), shortRuler);
  // The log covers all three loads, so the earlier ones, with an absent long ruler or with all
  // files present, added no line. Only the broken file did.
  EXPECT_EQ(log_.Lines().size(), 1u);
}

TEST_F(SkinPictures, AMissingOrBrokenRequiredFileGetsAStandInAndOneLogLine) {
  WriteRequired();
  Write("SliderRuler.bmp", Plain(120, 17, Rgb{0, 200, 0}));
  fs::remove(folder_ / "SliderThumb.bmp");
  WriteFileAtomically(folder_ / "CheckedGray.bmp", "not a picture");
  const TSkinPictures skin = LoadSkinPictureFiles(folder_.path());
  EXPECT_EQ(skin.StandIns(), 2);
  EXPECT_EQ(skin.Picture(TSkinPicture::SliderThumb), SkinStandIn(TSkinPicture::SliderThumb));
  EXPECT_EQ(skin.Picture(TSkinPicture::SliderThumb).Width(), 11);
  EXPECT_EQ(skin.Picture(TSkinPicture::SliderThumb).Height(), 17);
  EXPECT_EQ(skin.Picture(TSkinPicture::Checked).Width(), 15);
  const std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("UserInterface/SliderThumb.bmp is missing"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("UserInterface/CheckedGray.bmp cannot be read"), std::string::npos) << lines[1];
  // No ruler at all: a stand-in for short and long alike.
  fs::remove(folder_ / "SliderRuler.bmp");
  const TSkinPictures noRuler = LoadSkinPictureFiles(folder_.path());
  EXPECT_EQ(noRuler.Ruler("gbrBrightness"), SkinStandIn(TSkinPicture::RulerShort));
}

TEST_F(SkinPictures, OtherSizesAreScaledAndOtherDepthsConvertedWithALogLine) {
  WriteRequired();
  Write("SliderRuler.bmp", Plain(120, 17, Rgb{0, 200, 0}));
  // Twice the usual 11 by 17, so it has to be halved in both directions.
  Write("SliderThumb.bmp", Plain(22, 34, Rgb{90, 90, 90}));
  // The right size but another depth, which separates conversion from scaling.
  Bitmap grey(15, 15, PixelFormat::Gray8);
  Fill(grey, Rgb{128, 128, 128});
  Write("Small_Reset.bmp", grey);  // an 8-bit BMP
  Write("SliderRulerHue.bmp", Plain(300, 30, Rgb{1, 2, 3}));
  const TSkinPictures skin = LoadSkinPictureFiles(folder_.path());
  EXPECT_EQ(skin.StandIns(), 0);
  EXPECT_EQ(skin.Picture(TSkinPicture::SliderThumb), Plain(11, 17, Rgb{90, 90, 90}));
  EXPECT_EQ(skin.Picture(TSkinPicture::Reset), Plain(15, 15, Rgb{128, 128, 128}));
  // A ruler keeps its width (rulers are stretched) and takes the usual height.
  EXPECT_EQ(skin.Picture(TSkinPicture::RulerHue).Width(), 300);
  EXPECT_EQ(skin.Picture(TSkinPicture::RulerHue).Height(), 17);
  // One line each for the thumb, the reset picture and the hue ruler. The plain ruler, 120 wide,
  // adds none because a ruler's width is free.
  EXPECT_EQ(log_.Lines().size(), 3u);
}

TEST_F(SkinPictures, TheBuildsPicturesNeedNoStandInAndNoScaling) {
  // Reads the folder beside the built program instead of the temporary one, so a wrong picture
  // added to the build fails here.
  const TSkinPictures skin = LoadSkinPictureFiles(fs::path(QUINTARO_BIN_DIR) / "UserInterface");
  EXPECT_EQ(skin.StandIns(), 0);
  EXPECT_TRUE(log_.Lines().empty());
  for (const TSkinFile& file : kSkinFiles)
    EXPECT_EQ(skin.Picture(file.picture).Height(), file.height) << file.fileName;
}

}  // namespace
}  // namespace quintaro
