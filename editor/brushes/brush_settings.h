#pragma once
// The brush's size and its two switches, kept in the settings between runs.

namespace quintaro {

class TQVSettings;

inline constexpr int kDefaultBrushSize = 40;
// The range of the brush-size slider; a size of 0 would break the dab arithmetic.
inline constexpr int kMinBrushSize = 3;
inline constexpr int kMaxBrushSize = 400;

struct TBrushSettings {
  int BrushSize = kDefaultBrushSize;
  bool EdgeSensitiveBrush = false;
  bool LowerBrushFlow = false;
};

// `current` with what the settings hold: BrushSize when it is an integer (brought into the
// slider's range), EdgeSensitiveBrush and LowerBrushFlow on when they are "1".
TBrushSettings RestoreBrushSettings(const TQVSettings& settings, TBrushSettings current = {});

}  // namespace quintaro
