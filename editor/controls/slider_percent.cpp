/*
 * Converts between a slider's integer and the whole number shown in its edit box. ParseEditInteger
 * reads the text for both PercentToSlider and NormalisedEditText. The overloads that take a slider
 * index look up range and scale in kSliders and pass them on.
 */
#include "editor/controls/slider_percent.h"

#include <algorithm>
#include <limits>

#include "platform/numeric.h"

namespace quintaro {

namespace {

int ScaleOf(TSliderScale scale) { return scale == ssDegrees ? 360 : 100; }

// The index is used unchecked, so callers must pass a valid position in kSliders.
const TSliderRow& Row(int slider) { return kSliders[static_cast<std::size_t>(slider)]; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int SliderPercent(int value, int minValue, int maxValue, TSliderScale scale) {
  const double full = ScaleOf(scale);
  // Each side of zero is measured against its own end: with -50..200, 100 shows 50 and -25 shows
  // -50. A side without any range shows 0, which also avoids a division by zero.
  if (value >= 0) return maxValue > 0 ? static_cast<int>(RoundHalfEven(value * full / maxValue)) : 0;
  return minValue < 0 ? static_cast<int>(RoundHalfEven(value * -full / minValue)) : 0;
}

int SliderPercent(int slider, int value) {
  const TSliderRow& row = Row(slider);
  return SliderPercent(value, row.min, row.max, row.scale);
}

std::optional<std::int64_t> ParseEditInteger(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // The test comes before the multiplication, so the sum cannot overflow. Once value is kLimit,
    // further digits leave it there.
    value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::optional<int> PercentToSlider(std::string_view text, int minValue, int maxValue, TSliderScale scale) {
  const std::optional<std::int64_t> typed = ParseEditInteger(text);
  if (!typed) return std::nullopt;
  // Beyond this every percentage lands on the range's end; the product stays in 64 bits.
  constexpr std::int64_t kBeyondAnyRange = std::int64_t{1} << 31;
  const std::int64_t t = std::clamp(*typed, -kBeyondAnyRange, kBeyondAnyRange);
  // Negating minValue keeps the sign of t: -50 percent with a minimum of -200 gives -50 * 200 =
  // -10000, and dividing by 100 gives -100.
  const std::int64_t product = t < 0 ? t * -std::int64_t{minValue} : t * std::int64_t{maxValue};
  return RoundToIntClamped(static_cast<double>(product) / ScaleOf(scale), minValue, maxValue);
}

std::optional<int> PercentToSlider(int slider, std::string_view text) {
  const TSliderRow& row = Row(slider);
  return PercentToSlider(text, row.min, row.max, row.scale);
}

std::string NormalisedEditText(std::string_view text) {
  const std::optional<std::int64_t> value = ParseEditInteger(text);
  return std::to_string(value.value_or(0));
}

bool EditBoxAcceptsCharacter(char32_t c) {
  return c == U'\b' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'-' || (c >= U'0' && c <= U'9');
}

}  // namespace quintaro
