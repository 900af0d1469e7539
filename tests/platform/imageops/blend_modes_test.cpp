#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap_ops.h"
#include "platform/imageops/blend_modes.h"
#include "platform/imageops/layers.h"
#include "platform/imageops/vector_kernels.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "tests/platform/imageops/fixtures.h"

namespace quintaro {
namespace {

// Merges one pixel `above` over `below` at full transparency and returns the result.
Rgb MergeOne(Rgb below, Rgb above, int code, int transparency = 255) {
  Bitmap lower(1, 1), upper(1, 1);
  SetPixel(lower, 0, 0, below);
  SetPixel(upper, 0, 0, above);
  MergeLayerInto(lower, upper, 0, 0, transparency, code);
  return PixelAt(lower, 0, 0);
}

std::uint8_t Grey(int below, int above, int code) {
  return MergeOne(Rgb{std::uint8_t(below), std::uint8_t(below), std::uint8_t(below)},
                  Rgb{std::uint8_t(above), std::uint8_t(above), std::uint8_t(above)}, code)
      .r;
}

// Separable modes on grey pairs (below, above), worked out by hand from the formulas.
TEST(BlendModes, SeparableModesOnATableOfPairs) {
  struct Case {
    int code;
    int b100u200, b200u100, b50u50, b0u255, b255u0;
  };
  const Case cases[] = {
      {0, 200, 100, 50, 255, 0},    // normal
      {1, 255, 255, 100, 255, 255}, // add
      {2, 0, 100, 0, 0, 255},       // subtract: below minus above
      {4, 78, 78, 10, 0, 0},        // multiply: 78.43, 9.80
      {7, 172, 172, 0, 255, 255},   // xor: 0b01100100 ^ 0b11001000
      {11, 222, 222, 90, 255, 255}, // screen: 255 - 155*55/255 = 221.57; 255 - 205^2/255 = 90.2
      {13, 143, 143, 80, 255, 255}, // exclusion: 300 - 156.86; 100 - 19.61
      {14, 157, 188, 20, 0, 255},   // overlay: 2*100*200/255; 255 - 2*55*155/255
      {15, 188, 157, 20, 255, 0},   // hard light: the same with the roles swapped
      {16, 135, 191, 26, 0, 255},   // soft light: -145*10000/65025 + 156.86 = 134.56; 33.83 + 156.86;
                                    //   155*2500/65025 + 19.61 = 25.57
      {18, 255, 255, 62, 0, 255},   // colour dodge: 255*100/55 and 255*200/155 clamp; 255*50/205 = 62.2
      {19, 57, 115, 0, 0, 255},     // colour burn: 255 - 255*155/200 = 57.4; 255 - 255*55/100
      {24, 182, 255, 12, 255, 255}, // reflect: 100^2/55 = 181.8; 200^2/155 clamps; 2500/205
      {25, 255, 182, 12, 255, 255}, // glow: reflect with the roles swapped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Grey(100, 200, c.code), c.b100u200) << "code " << c.code;
    EXPECT_EQ(Grey(200, 100, c.code), c.b200u100) << "code " << c.code;
    EXPECT_EQ(Grey(50, 50, c.code), c.b50u50) << "code " << c.code;
    EXPECT_EQ(Grey(0, 255, c.code), c.b0u255) << "code " << c.code;
    EXPECT_EQ(Grey(255, 0, c.code), c.b255u0) << "code " << c.code;
  }
}

TEST(BlendModes, WholePixelModes) {
  const Rgb below{10, 20, 30}, above{200, 150, 100};
  EXPECT_EQ(MergeOne(below, above, 31), (Rgb{200, 20, 30}));
  EXPECT_EQ(MergeOne(below, above, 32), (Rgb{10, 150, 30}));
  EXPECT_EQ(MergeOne(below, above, 33), (Rgb{10, 20, 100}));
  const Rgb warm{200, 100, 50};  // luminosity 0.299*200 + 0.587*100 + 0.114*50 = 124.2, saturation 150
  // Luminosity of a grey 150 on warm colours: +25.8 on every channel.
  EXPECT_EQ(MergeOne(warm, Rgb{150, 150, 150}, 37), (Rgb{226, 126, 76}));
  // Colour of the warm pixel on a grey 100: -24.2 on every channel.
  EXPECT_EQ(MergeOne(Rgb{100, 100, 100}, warm, 36), (Rgb{176, 76, 26}));
  // Saturation of grey on warm colours: grey at the warm luminosity.
  EXPECT_EQ(MergeOne(warm, Rgb{90, 90, 90}, 35), (Rgb{124, 124, 124}));
  // Hue of pure blue with the warm saturation (0, 0, 150) lifted to luminosity 124.2:
  // (107.1, 107.1, 257.1), clipped towards the luminosity to (107.37, 107.37, 255).
  EXPECT_EQ(MergeOne(warm, Rgb{0, 0, 255}, 34), (Rgb{107, 107, 255}));
  // A grey below has no saturation for hue to keep.
  EXPECT_EQ(MergeOne(Rgb{100, 100, 100}, warm, 34), (Rgb{100, 100, 100}));
}

TEST(BlendModes, TheTableHoldsEveryCodeOnce) {
  const std::vector<int> codes = {0, 1, 2, 4, 7, 11, 13, 14, 15, 16, 18, 19, 24, 25, 31, 32, 33, 34, 35, 36, 37};
  std::vector<int> table;
  for (const BlendModeEntry& e : BlendModes()) {
    table.push_back(e.Code());
    const bool channels = e.red != nullptr && e.green != nullptr && e.blue != nullptr;
    EXPECT_NE(channels, e.pixel != nullptr) << e.name;
    EXPECT_EQ(e.Separable(), channels) << e.name;
  }
  EXPECT_EQ(table, codes);
  for (int code : codes) EXPECT_TRUE(IsKnownBlendCode(code));
  EXPECT_FALSE(IsKnownBlendCode(3));
}

TEST(BlendModes, UnknownCodeBlendsAsNormalAndIsLoggedOnce) {
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(MergeOne(Rgb{10, 20, 30}, Rgb{200, 150, 100}, 99), (Rgb{200, 150, 100}));
  EXPECT_EQ(MergeOne(Rgb{10, 20, 30}, Rgb{200, 150, 100}, 99, 128), MergeOne(Rgb{10, 20, 30}, Rgb{200, 150, 100}, 0, 128));
  Bitmap lower(2, 2), upper(1, 1);
  MergeLayerInto(lower, upper, 5, 5, 255, 99);  // nothing overlaps, still the same code
  SetLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("99"), std::string::npos);
}

TEST(BlendModes, TransparencyAndAlphaFollowTheOneMergeFormula) {
  // multiply 100 x 200: blend 78.43; transparency 128: a = 255 * (128 / 255 / 255)
  const double a = 128.0 / 255.0;
  EXPECT_EQ(Grey(100, 200, 4), 78);
  EXPECT_EQ(MergeOne(Rgb{100, 100, 100}, Rgb{200, 200, 200}, 4, 128).r,
            ToByteRangeForTest(100 * (1 - a) + 100.0 * 200.0 / 255.0 * a));  // 89
  EXPECT_EQ(MergeOne(Rgb{100, 100, 100}, Rgb{200, 200, 200}, 4, 0).r, 100);
  // Alpha 64 at transparency 200 on a normal merge: the masked merge of the engine.
  Bitmap lower(1, 1), upper(1, 1);
  SetPixel(lower, 0, 0, Rgb{10, 100, 250});
  SetPixel(upper, 0, 0, Rgb{250, 0, 7});
  upper.EnsureAlpha(64);
  MergeLayerInto(lower, upper, 0, 0, 200, 0);
  const double w = 64 * (200 / 255.0 / 255.0);
  EXPECT_EQ(PixelAt(lower, 0, 0), (Rgb{std::uint8_t(ToByteRangeForTest(10 * (1 - w) + 250 * w)),
                                      std::uint8_t(ToByteRangeForTest(100 * (1 - w))),
                                      std::uint8_t(ToByteRangeForTest(250 * (1 - w) + 7 * w))}));
}

// The prepared table of large merges and the direct formula of small ones agree, with and
// without alpha, for every code.
TEST(BlendModes, LargeAndSmallMergesGiveTheSameBytes) {
  const Bitmap below = NoiseBitmap(300, 260, PixelFormat::Bgr24, 3);
  Bitmap above = NoiseBitmap(300, 260, PixelFormat::Bgr24, 4);
  Bitmap withAlpha = above;
  withAlpha.EnsureAlpha();
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x) withAlpha.AlphaRow(y)[x] = static_cast<std::uint8_t>((x * 7 + y) % 4 == 0 ? 255 : x + y);
  for (const BlendModeEntry& e : BlendModes()) {
    for (const Bitmap* top : {&above, &withAlpha}) {
      Bitmap large = below;
      MergeLayerInto(large, *top, 0, 0, 173, e.Code());
      // Row by row through a blender sized for one row (no table).
      Bitmap small = below;
      const LayerBlender blender(e.Code(), 173, PixelFormat::Bgr24, 1);
      for (int y = 0; y < 260; ++y)
        blender.BlendRow(top->Row(y), top->HasAlpha() ? top->AlphaRow(y) : nullptr, small.Row(y), 300);
      ASSERT_EQ(large, small) << e.name << (top->HasAlpha() ? " with alpha" : "");
    }
  }
}

// Rows of every short length (and a few longer ones with a tail) through the prepared tables
// give the bytes of the direct formula, in colour and grey: the table look-up works a block
// of bytes at a time and must stop at the row's end.
TEST(BlendModes, TableRowsOfEveryLengthGiveTheDirectBytes) {
  std::vector<int> widths;
  for (int w = 1; w <= 17; ++w) widths.push_back(w);
  widths.insert(widths.end(), {31, 33, 100});
  for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Gray8})
    for (const BlendModeEntry& e : BlendModes()) {
      const LayerBlender tables(e.Code(), 255, format, std::size_t{1} << 17, false);
      const LayerBlender direct(e.Code(), 255, format, 1, false);
      for (int w : widths) {
        const Bitmap above = NoiseBitmap(w, 1, format, 5 + w), below = NoiseBitmap(w, 1, format, 9 + w);
        // Exactly the row's bytes, so a read past its end is caught by the address checks.
        const std::size_t n = static_cast<std::size_t>(w) * BytesPerPixel(format);
        const std::vector<std::uint8_t> up(above.Row(0), above.Row(0) + n);
        std::vector<std::uint8_t> viaFormula(below.Row(0), below.Row(0) + n);
        direct.BlendRow(up.data(), nullptr, viaFormula.data(), w);
        for (bool vector : {true, false}) {
          std::vector<std::uint8_t> viaTables(below.Row(0), below.Row(0) + n);
          SetVectorKernelsEnabled(vector);
          tables.BlendRow(up.data(), nullptr, viaTables.data(), w);
          SetVectorKernelsEnabled(true);
          ASSERT_EQ(viaTables, viaFormula) << e.name << " width " << w << (format == PixelFormat::Gray8 ? " grey" : "")
                                           << (vector ? " vector" : " plain");
        }
      }
    }
}

TEST(BlendModes, GreyBitmaps) {
  Bitmap lower(1, 1, PixelFormat::Gray8), upper(1, 1, PixelFormat::Gray8);
  lower.Row(0)[0] = 100;
  upper.Row(0)[0] = 200;
  Bitmap m = lower;
  MergeLayerInto(m, upper, 0, 0, 255, 11);
  EXPECT_EQ(m.Row(0)[0], 222);
  Bitmap l = lower;
  MergeLayerInto(l, upper, 0, 0, 255, 37);  // luminosity of grey on grey: the upper grey
  EXPECT_EQ(l.Row(0)[0], 200);
  Bitmap r = lower;
  MergeLayerInto(r, upper, 0, 0, 255, 31);  // red from above: grey of (200, 100, 100)
  EXPECT_EQ(r.Row(0)[0], GreyOf(200, 100, 100));
}

}  // namespace
}  // namespace quintaro
