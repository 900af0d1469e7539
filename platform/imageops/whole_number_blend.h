#pragma once
// Whole-number forms of the separable blend modes whose blend is a whole number over 255.
// A merge at transparency t rounds b * (1 - a) + f(b, u) * a with a = t / 255; where
// f(b, u) = F / 255 with F a whole number, that is (255 b (255 - t) + F t) / 65025, which
// never lies on a half (65025 is odd), so rounding it in whole numbers gives the bytes of the
// formula in doubles (the tests try every below, above and transparency). The vector form
// works sixteen bytes at a time at transparency 255 and eight otherwise, without the table
// look-up a general mode needs.

#include <cstddef>
#include <cstdint>

namespace quintaro {

enum class BlendMode : int;  // platform/imageops/blend_modes.h

// Blends in 65025ths (the engine's masked merge divides by it too).
inline constexpr int kBlendWhole = 255 * 255;

// 1 / 65025 rounded to single precision: for every integer x below 2^24, truncating
// float(x) * kBlendInverse gives x / 65025 exactly (the vector rows divide with it).
inline constexpr float kBlendInverse = 1.0f / kBlendWhole;

// x / 65025 for every x below 2^24, as a multiply and a shift.
inline std::uint8_t DivideByBlendWhole(std::uint32_t x) {
  return static_cast<std::uint8_t>((static_cast<std::uint64_t>(x) * 16909061u) >> 40);
}

enum class WholeNumberBlend { None, Normal, Multiply, Screen, Overlay, HardLight };

// The whole-number form of a mode, or None.
WholeNumberBlend WholeNumberBlendOf(BlendMode mode);

// One byte: below merged with above at transparency 1..255.
std::uint8_t BlendByteInWholeNumbers(WholeNumberBlend form, int transparency, int below, int above);

// below[i] = BlendByteInWholeNumbers(form, transparency, below[i], above[i]) for i < count.
void BlendBytesInWholeNumbers(WholeNumberBlend form, int transparency, const std::uint8_t* above,
                              std::uint8_t* below, std::size_t count);

}  // namespace quintaro
