#pragma once
// The front end's controls as a plain model: their values, the table that lays them out
// (caption, range, first value) and what a change of each one sets off: a new dcraw
// development (500 ms after the last change) or only a new blend of the developments
// already loaded (100 ms after it).

#include <array>
#include <optional>

#include "rawfront/dcraw_runs.h"
#include "rawfront/exposure_blend.h"

namespace quintaro {

struct TKelvaroState {
  TWhiteBalance whiteBalance = TWhiteBalance::FromCamera;
  int denoise = 0;
  bool shadowsOnly = true;
  int brightness = 2;
  int recovery = 128;
  int filllight = 128;
  bool widenRange = false;
  bool purpleGlowRemove = true;

  TDevelopControls Develop() const { return {whiteBalance, denoise, shadowsOnly, brightness}; }
  TBlendControls Blend() const { return {recovery, filllight, widenRange, purpleGlowRemove}; }
};

enum class TControlChange { Redevelop, Recompose };

inline constexpr int kDevelopDelayMs = 500;
inline constexpr int kRecomposeDelayMs = 100;

// One control of the panel, top to bottom after the white-balance group: a slider (int
// member) or a check box (bool member).
struct TControlRow {
  const char* caption;
  int TKelvaroState::*slider;
  bool TKelvaroState::*check;
  int minimum, maximum;
  TControlChange change;
};

inline constexpr std::array<TControlRow, 7> kControlRows{{
    {"Denoise", &TKelvaroState::denoise, nullptr, 0, 20, TControlChange::Redevelop},
    {"Shadows only", nullptr, &TKelvaroState::shadowsOnly, 0, 1, TControlChange::Redevelop},
    {"Brightness", &TKelvaroState::brightness, nullptr, 1, 20, TControlChange::Redevelop},
    {"Recovery", &TKelvaroState::recovery, nullptr, 1, 255, TControlChange::Recompose},
    {"Filllight", &TKelvaroState::filllight, nullptr, 1, 255, TControlChange::Recompose},
    {"Widen range", nullptr, &TKelvaroState::widenRange, 0, 1, TControlChange::Recompose},
    {"Purple glow remove", nullptr, &TKelvaroState::purpleGlowRemove, 0, 1, TControlChange::Recompose},
}};

// The white-balance group: its caption and choices, in TWhiteBalance order; a change
// needs a new development.
inline constexpr const char* kWhiteBalanceCaption = "White balance";
inline constexpr std::array<const char*, 2> kWhiteBalanceChoices{"From Camera", "Auto"};

// Sets a row's value, clamped to its range (a check box takes 0 or 1); returns what the
// change sets off, or nothing when the value did not change.
std::optional<TControlChange> SetControl(TKelvaroState& state, const TControlRow& row, int value);
int ControlValue(const TKelvaroState& state, const TControlRow& row);

}  // namespace quintaro
