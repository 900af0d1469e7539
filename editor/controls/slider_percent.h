#pragma once
// What a parameter slider's edit box shows and takes: the value as a percentage of the
// range's end on its side of zero (degrees for the two hue sliders), rounded half to even.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/controls/control_table.h"

namespace quintaro {

// The integer shown for `value`: value × 100 / max when value >= 0, value × (-100) / min
// when below (360 in place of 100 for the degree scale).
int SliderPercent(int value, int minValue, int maxValue, TSliderScale scale);
int SliderPercent(int slider, int value);

// The text read as a decimal integer (a sign, digits, blanks around them); a number too
// large for 64 bits saturates. None when the text is not an integer ("", "-").
std::optional<std::int64_t> ParseEditInteger(std::string_view text);

// The slider value a typed text stands for, clamped to the range; none when the text is
// not an integer (the slider then keeps its value). The product is formed in 64-bit
// integers, the division in floating point.
std::optional<int> PercentToSlider(std::string_view text, int minValue, int maxValue, TSliderScale scale);
std::optional<int> PercentToSlider(int slider, std::string_view text);

// What a box's text becomes when it loses the focus: the decimal form of its integer, "0"
// when it is none.
std::string NormalisedEditText(std::string_view text);

// The characters typing may put into an edit box: Backspace, Tab, Enter, the minus sign
// and the digits; every other one is dropped.
bool EditBoxAcceptsCharacter(char32_t character);

}  // namespace quintaro
