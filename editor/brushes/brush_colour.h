#pragma once
// The colour model the brush ranges work in: hue in whole degrees 0..359 and brightness
// 0..99 of a pixel, the weight and floor each tone range gives a brightness, and the test of
// the colour range. The source picture is turned into two planes (hue, brightness) once per
// mode entry, so a dab only looks them up.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro {

struct TBrushColour {
  int Hue = 0;         // 0..359; 0 for every grey
  int Brightness = 0;  // V, 0..99
  int Saturation = 0;  // 0..99
};

// Channels to 0..99 (halves to even), then the hexcone model with integer division.
TBrushColour BrushColourOf(Rgb colour);

enum class TToneRange { FullRange, Highlights, Midtones, Shadows };
enum class TColourRange { AllColors, SkinColors, ExceptSkinColors };

// Skin colours are hues 0..30, greys (hue 0) among them.
inline bool PassesColourTest(TColourRange range, int hue) {
  switch (range) {
    case TColourRange::SkinColors: return hue <= 30;
    case TColourRange::ExceptSkinColors: return hue > 30;
    case TColourRange::AllColors: break;
  }
  return true;
}

// The bit of a range key that marks a skin colour; the rest is the brightness.
inline constexpr std::uint8_t kSkinBit = 0x80;

// Whether a pixel with range key `key` passes the colour test.
inline bool PassesColourTestByKey(TColourRange range, std::uint8_t key) {
  switch (range) {
    case TColourRange::SkinColors: return (key & kSkinBit) != 0;
    case TColourRange::ExceptSkinColors: return (key & kSkinBit) == 0;
    case TColourRange::AllColors: break;
  }
  return true;
}

// The weight a painted dab gets at brightness V, and the floor below which erasing and
// clearing never lower a pixel, per brightness 0..99 (built once per range).
struct TToneTable {
  std::array<double, 100> Weight{};
  std::array<double, 100> Floor{};
};
TToneTable MakeToneTable(TToneRange range);

// The source picture's hue and brightness per pixel, and its colours (for the reference
// colour of edge-sensitive painting).
class TBrushSource {
 public:
  TBrushSource() = default;
  // `source` is a colour bitmap; an empty one gives an empty source.
  explicit TBrushSource(const Bitmap& source);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  const std::uint16_t* HueRow(int y) const { return hue_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint8_t* BrightnessRow(int y) const {
    return brightness_.data() + static_cast<std::size_t>(y) * width_;
  }
  // Brightness in the low seven bits and kSkinBit when the hue is a skin colour: one byte
  // answers both range tests through one table.
  const std::uint8_t* RangeKeyRow(int y) const { return range_key_.data() + static_cast<std::size_t>(y) * width_; }
  // The colour at (x, y), or at the nearest pixel when the point lies off the picture.
  Rgb ColourNear(int x, int y) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint16_t> hue_;
  std::vector<std::uint8_t> brightness_;
  std::vector<std::uint8_t> range_key_;
  std::vector<Rgb> colours_;
};

}  // namespace quintaro
