/*
 * Runs the interface picture generator as a child process and checks what it writes: the set of
 * names, the bytes, the formats and the exit codes. RunGenerator is the shared way in, and the
 * tests that read output give it a fresh temporary folder. Names are compared with ExpectedNames,
 * while the look at single pictures walks UiCatalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cursor_file.h"
#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "test_folders.h"
#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The names the editor asks for, written out here apart from the catalogue.
std::set<std::string> ExpectedNames() {
  // Comes to 61 names: 12 skins, 20 buttons in two files each, the splash picture and 8 cursors. A
  // new picture needs an entry here too, or the set comparison fails.
  std::set<std::string> names;
  for (const char* skin :
       {"SliderThumb", "SliderRuler", "SliderRulerShort", "SliderRulerLong", "SliderRulerTemp", "SliderRulerTint",
        "SliderRulerHue", "CheckedGray", "UncheckedGray", "SwitchOn", "SwitchOff", "Small_Reset"})
    names.insert(std::string("UserInterface/") + skin + ".bmp");
  for (const char* button :
       {"mask", "mask_blur", "crop", "adjust_angle", "lighten", "darken", "soften", "sharpen", "contrast", "eye", "open",
        "raw_reload", "undo", "redo", "reset", "brush", "dice", "zoom", "original", "color_picker"}) {
    names.insert(std::string("UserInterface/") + button + ".bmp");
    names.insert(std::string("UserInterface/") + button + "_orange.bmp");
  }
  names.insert("UserInterface/splash.bmp");
  for (const char* cursor : {"red_eye", "straighten", "color_picker", "zoom_out", "zoom_in", "grab_up", "grab_down",
                             "tone_picker"})
    names.insert(std::string("cursors/") + cursor + ".cur");
  return names;
}

ProcessResult RunGenerator(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = QUINTARO_UI_PICTURES_GENERATOR;
  options.arguments = std::move(arguments);
  options.timeout = std::chrono::seconds(60);
  return RunChildProcess(options);
}

TEST(UiPictures, TwoRunsWriteTheSameBytesForEveryNameTheEditorAsksFor) {
  TempFolder folder;
  for (const char* run : {"a", "b"}) {
    const ProcessResult result = RunGenerator({(folder / run).string()});
    ASSERT_TRUE(result.Succeeded()) << result.standardError;
  }
  std::set<std::string> written;
  // Paths are taken relative to the run's folder and with forward slashes, the form ExpectedNames
  // uses. Comparing whole sets then fails on an extra file as well as on a missing one.
  for (const auto& entry : fs::recursive_directory_iterator(folder / "a"))
    if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), folder / "a").generic_string());
  EXPECT_EQ(written, ExpectedNames());
  for (const std::string& name : written) {
    const std::string a = ReadWholeFile(folder / "a" / name);
    EXPECT_EQ(a, ReadWholeFile(folder / "b" / name)) << name;
  }
  // The build lays the same pictures out beside the programs.
  for (const std::string& name : written)
    EXPECT_EQ(ReadWholeFile(fs::path(QUINTARO_BIN_DIR) / name), ReadWholeFile(folder / "a" / name)) << name;
}

TEST(UiPictures, SkinsAreKeyedBitmapsAndCursorsPointWithTheirHotSpot) {
  TempFolder folder;
  ASSERT_TRUE(RunGenerator({folder.path().string()}).Succeeded());
  for (const UiPicture& p : UiCatalogue()) {
    const fs::path file = folder / p.folder / p.fileName;
    if (p.cursor) {
      const CursorPicture cursor = ReadCursorFile(file);
      EXPECT_EQ(cursor.picture.Width(), 32) << p.fileName;
      // The hot spot lies on the drawn shape, or right beside it.
      int nearest = 99;
      // Distance is the larger of the x and y steps, so a diagonal neighbour counts as 1. With the
      // hot spot at (5, 5), a nearest pixel at (6, 6) gives 1 and passes, while one at (7, 5)
      // gives 2 and fails. If no pixel has alpha above 128, nearest stays 99 and the check fails
      // too.
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (cursor.picture.AlphaRow(y)[x] > 128)
            nearest = std::min(nearest, std::max(std::abs(x - cursor.hotX), std::abs(y - cursor.hotY)));
      EXPECT_LE(nearest, 1) << p.fileName;
      continue;
    }
    EXPECT_EQ(DetectImageFormat(file), ImageFileFormat::Bmp) << p.fileName;
    // Beyond its format, the splash picture is checked only for size and skips the key colour
    // check below.
    if (p.fileName == "splash.bmp") {
      EXPECT_EQ(ReadPictureSize(file), (PictureSize{578, 386}));
      continue;
    }
    // The bottom-left pixel holds the transparent colour.
    const Bitmap skin = LoadImageFile(file);
    // A pixel is stored blue, green, red, so the bytes are turned round to build the Rgb.
    const std::uint8_t* corner = skin.Row(skin.Height() - 1);
    EXPECT_EQ((Rgb{corner[2], corner[1], corner[0]}), (Rgb{255, 0, 255})) << p.fileName;
  }
}

TEST(UiPictures, GeneratorRefusesWrongOptions) {
  EXPECT_EQ(RunGenerator({}).exitCode, 2);
  EXPECT_EQ(RunGenerator({"--bogus"}).exitCode, 2);
  // Code 2 answers wrong arguments; here the argument is well formed but the folder cannot be made
  // under /proc, which gives 1.
  EXPECT_EQ(RunGenerator({"/proc/no-such-folder"}).exitCode, 1);
}

}  // namespace
}  // namespace quintaro::ui_pictures
