#pragma once
// The basic tones: contrast, brightness, lights, shadows and the four curve tables folded
// into one 256-entry lookup table per channel, built once per application and applied to
// row bands with three look-ups per pixel.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/tones/curves.h"

namespace quintaro {

struct BasicTonesSettings {
  int contrast = 0;
  int brightness = 0;
  int lights = 0;
  int shadows = 0;
  int tonesMedian = 0;             // 0..255
  double exposureMultiplier = 1;   // 255 / (brightest grey level + 1)
  friend bool operator==(const BasicTonesSettings&, const BasicTonesSettings&) = default;
};

struct ToneCurveTables {
  const CurveTable& tonal;
  const CurveTable& red;
  const CurveTable& green;
  const CurveTable& blue;
};

struct ChannelLuts {
  CurveTable red{}, green{}, blue{};
};

// Level i of a channel becomes tonal[channel[ToByteRange(i * F[i])]], F the product of the
// lights, brightness gain, brightness curve, contrast and shadows factors. Level 0 always
// maps to tonal[channel[0]].
ChannelLuts BuildBasicTonesLuts(const BasicTonesSettings& settings, const ToneCurveTables& curves);

// Maps `pixels` colour pixels (blue, green, red) of `source` through the tables into
// `target`, and into `copy` too unless it is null; source and target may be the same. Uses
// the vector form where the processor has one.
void MapPixelsThroughLuts(const std::uint8_t* source, std::uint8_t* target, std::uint8_t* copy,
                          std::size_t pixels, const ChannelLuts& luts);
// The plain form, which the vector form matches byte for byte.
void MapPixelsThroughLutsPlain(const std::uint8_t* source, std::uint8_t* target,
                               std::uint8_t* copy, std::size_t pixels, const ChannelLuts& luts);

}  // namespace quintaro
