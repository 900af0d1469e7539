#pragma once
// The steps of the numbered choices: the flash positions, the dirt picture and the
// desaturation style, and the random picks of the dirt menu.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "editor/controls/control_table.h"
#include "engine/film/random_generator.h"
#include "platform/clock.h"

namespace quintaro {

// "<" and ">" of a flash: never below 1 (a position 0 from a record becomes 1), never above 7.
constexpr int PriorFlashPosition(int position) { return position - 1 <= 0 ? kFirstFlashPosition : position - 1; }
constexpr int NextFlashPosition(int position) {
  return position + 1 > kLastFlashPosition ? kLastFlashPosition : position + 1;
}

constexpr int PriorScratchType(int index) { return std::max(index - 1, 0); }
constexpr int NextScratchType(int index) { return std::min(index + 1, kLastScratchType); }

constexpr int PriorDesaturationType(int index) { return std::max(index - 1, 0); }
constexpr int NextDesaturationType(int index) { return std::min(index + 1, kDesaturationCount - 1); }

// What the dirt label shows: "Off" (never translated) for none, else the number.
inline std::string ScratchTypeLabel(int index) { return index == 0 ? "Off" : std::to_string(index); }

// One of first..last, drawn from `random`.
inline int RandomScratchType(LomoRandom& random, const TScratchRange& range) {
  return range.first + random.Random(range.last - range.first + 1);
}

// A seed taken from the clock (its ticks), for the random picks of the user's commands.
inline std::uint32_t ClockSeed(const Clock& clock) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(clock.Now().time_since_epoch().count()));
}

}  // namespace quintaro
