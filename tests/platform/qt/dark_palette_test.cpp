/*
 * Judges DarkPalette by luminance and contrast instead of by fixed colours, so shades may change
 * as long as text stays readable on dark grounds. Enabled groups need a contrast of 4.5 for each
 * listed pair, while disabled text must be dimmer but still reach 3.0.
 */
#include "platform/qt/dark_palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quintaro {
namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Putting the lighter colour on top makes the order of arguments irrelevant. The ratio runs from
  // 1 for equal luminances to 1.05 / 0.05 = 21 for white on black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DarkPalette, DarkGroundsWithReadableTextInEveryState) {
  const QPalette palette = DarkPalette();
  struct Pair {
    QPalette::ColorRole ground, text;
  };
  const Pair pairs[] = {{QPalette::Window, QPalette::WindowText},   {QPalette::Base, QPalette::Text},
                        {QPalette::Button, QPalette::ButtonText},   {QPalette::ToolTipBase, QPalette::ToolTipText},
                        {QPalette::Highlight, QPalette::HighlightedText}};
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (const Pair& pair : pairs) {
      EXPECT_GE(Contrast(palette.color(group, pair.ground), palette.color(group, pair.text)), 4.5)
          << group << " " << pair.ground;
    }
    // Highlight is left out: it has to stand out from the other grounds, so only its contrast with
    // its text is checked.
    for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase})
      EXPECT_LT(Luminance(palette.color(group, ground)), 0.05) << group << " " << ground;
  }
  // Disabled text is dimmer than enabled text, yet still there.
  EXPECT_LT(Luminance(palette.color(QPalette::Disabled, QPalette::Text)), Luminance(palette.color(QPalette::Text)));
  EXPECT_GE(Contrast(palette.color(QPalette::Disabled, QPalette::Base), palette.color(QPalette::Disabled, QPalette::Text)),
            3.0);
}

}  // namespace
}  // namespace quintaro
