/*
 * Checks how stored brush settings are restored: text is written through the settings store, then
 * read back as a size kept between 3 and 400 and as on/off switches.
 */
#include <gtest/gtest.h>

#include "editor/brushes/brush_settings.h"
#include "services/settings/qv_settings.h"
#include "test_folders.h"

namespace quintaro {
namespace {

TEST(BrushSettings, StoredValuesComeBackWithinTheSlidersRange) {
  struct Case {
    const char* size;
    int expected;
  };
  // The empty string stores nothing, so it covers a missing key. Text that isn't wholly a number,
  // such as "12px", gives 40, while 99999999999 still counts as a number and ends at 400.
  for (const Case c : {Case{"", 40}, Case{"120", 120}, Case{"0", 3}, Case{"-7", 3}, Case{"3", 3}, Case{"400", 400},
                       Case{"401", 400}, Case{"99999999999", 400}, Case{"12px", 40}, Case{"abc", 40}}) {
    testing_support::TempHome home;
    TQVSettings settings;
    if (*c.size) settings.SetSetting(QStringLiteral("BrushSize"), QString::fromUtf8(c.size));
    EXPECT_EQ(RestoreBrushSettings(settings).BrushSize, c.expected) << c.size;
  }
}

TEST(BrushSettings, SwitchesAreOnOnlyForOne) {
  testing_support::TempHome home;
  TQVSettings settings;
  TBrushSettings on;
  on.EdgeSensitiveBrush = on.LowerBrushFlow = true;
  // Both switches are true in the argument, so false here cannot come from it.
  EXPECT_FALSE(RestoreBrushSettings(settings, on).EdgeSensitiveBrush);  // missing: off
  settings.SetSetting(QStringLiteral("EdgeSensitiveBrush"), QStringLiteral("1"));
  settings.SetSetting(QStringLiteral("LowerBrushFlow"), QStringLiteral("yes"));
  const TBrushSettings restored = RestoreBrushSettings(settings);
  EXPECT_TRUE(restored.EdgeSensitiveBrush);
  EXPECT_FALSE(restored.LowerBrushFlow);
}

}  // namespace
}  // namespace quintaro
