/*
 * Checks the eleven grey styles against a table of colours with known results. The first test
 * calls DesaturatedGrey for single colours; the second runs DesaturateRow over the same colours as
 * a row and also tries the style values just outside the range.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/colour/desaturation_styles.h"

namespace quintaro {
namespace {

// Each colour's grey in the eleven styles, in the order of TDesaturationType from dtAverage.
struct Row {
  int r, g, b;
  // Indexed by style minus dtAverage, so the columns must stay in the order of the enum.
  int grey[11];
};
// Means drop the fraction: (200 + 100 + 50) / 3 gives 116. The yellow column is the mean of red
// and green, 150 for the first colour, and violet that of red and blue, 125.
constexpr Row kTable[] = {
    //                 avg  max  min  con  red  grn  blu  yel  vio  scr  ir
    {200, 100, 50,   {116, 200, 50,  118, 150, 110, 90,  150, 125, 125, 255}},
    {10, 200, 30,    {80,  200, 10,  69,  52,  128, 60,  105, 20,  75,  210}},  // green: R + G
    {30, 60, 220,    {103, 220, 30,  106, 74,  86,  150, 45,  125, 125, 0}},    // dominant blue
    {128, 128, 128,  {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 255}},  // 127.5 -> 128
    {100, 200, 50,   {116, 200, 50,  118, 110, 150, 90,  150, 75,  111, 255}},  // foliage
    {200, 40, 180,   {140, 200, 40,  127, 164, 100, 156, 120, 190, 190, 227}},  // hue 308
    {0, 0, 0,        {0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0}},
};

TEST(DesaturationStyles, TableOfColours) {
  for (const Row& row : kTable)
    for (int type = dtAverage; type <= dtInfrared; ++type)
      EXPECT_EQ(DesaturatedGrey(static_cast<TDesaturationType>(type), row.r, row.g, row.b),
                row.grey[type - dtAverage])
          << "style " << type << " on " << row.r << "," << row.g << "," << row.b;
}

TEST(DesaturationStyles, RowsTurnGreyAndNoneLeavesThem) {
  std::uint8_t pixels[3 * std::size(kTable)];
  // Refilled for each style, because DesaturateRow overwrites the pixels.
  auto fill = [&] {
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
      pixels[3 * i] = kTable[i].b;
      pixels[3 * i + 1] = kTable[i].g;
      pixels[3 * i + 2] = kTable[i].r;
    }
  };
  // Starts at dtNone and ends one past dtInfrared; both of these must leave the colours as they
  // were.
  for (int type = dtNone; type <= dtInfrared + 1; ++type) {
    fill();
    DesaturateRow(static_cast<TDesaturationType>(type), pixels, std::size(kTable));
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
      const bool styled = type >= dtAverage && type <= dtInfrared;
      const int expectedRed = styled ? kTable[i].grey[type - dtAverage] : kTable[i].r;
      EXPECT_EQ(pixels[3 * i + 2], expectedRed) << type << " " << i;
      if (styled) {
        EXPECT_TRUE(pixels[3 * i] == pixels[3 * i + 2] && pixels[3 * i + 1] == pixels[3 * i + 2]);
      }
    }
  }
  // -1 lies outside the byte range, so it marks the absence of a grey.
  EXPECT_EQ(DesaturatedGrey(dtNone, 1, 2, 3), -1);
}

}  // namespace
}  // namespace quintaro
