#include "engine/colour/colour_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/colour/colour_math.h"
#include "engine/colour/hue_row.h"
#include "engine/params_record.h"
#include "platform/imageops/pixel_math.h"

namespace quintaro {

namespace {

// One colour of the popup set: its kept range, its tolerance zone and the distance rules,
// as functions of the hue h and the tolerance t (64-bit: the tolerance comes from a record
// unchecked). A distance rule gives -1 where it does not apply.
struct PopColourRanges {
  TPopColor colour;
  bool (*kept)(std::int64_t h);
  bool (*zone)(std::int64_t h, std::int64_t t);
  std::int64_t (*distance)(std::int64_t h, std::int64_t t);
};

inline std::int64_t Nearer(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// A range lo..hi with its zone lo - t .. hi + t and distances lo - h below and h - hi above.
template <int kLo, int kHi>
constexpr PopColourRanges Band(TPopColor colour) {
  return {colour, [](std::int64_t h) { return h >= kLo && h <= kHi; },
          [](std::int64_t h, std::int64_t t) { return h >= kLo - t && h <= kHi + t; },
          [](std::int64_t h, std::int64_t t) {
            const std::int64_t below = (h >= kLo - t && h <= kHi) ? kLo - h : -1;
            const std::int64_t above = (h >= kLo && h <= kHi + t) ? h - kHi : -1;
            return Nearer(below, above);
          }};
}

constexpr PopColourRanges kPopColours[] = {
    {pclRed, [](std::int64_t h) { return h <= 0 || h >= 330; },
     [](std::int64_t h, std::int64_t t) { return h <= t || h >= 330 - t; },
     [](std::int64_t h, std::int64_t t) {
       return Nearer(h <= t ? h : -1, h >= 330 - t ? 330 - h : -1);
     }},
    {pclOrange, [](std::int64_t h) { return h <= 30 || h >= 360; },
     [](std::int64_t h, std::int64_t t) { return h >= 360 - t || h <= 30 + t; },
     [](std::int64_t h, std::int64_t t) {
       return Nearer(h >= 360 - t ? 360 - h : -1, h <= 30 + t ? h - 30 : -1);
     }},
    Band<30, 60>(pclYellow),
    Band<60, 160>(pclGreen),
    Band<160, 260>(pclBlue),
    Band<260, 330>(pclViolet),
};

}  // namespace

std::array<PopupHueRule, 361> PopupHueRules(const ColourPopupParams& params) {
  std::array<PopupHueRule, 361> rules{};
  const std::int64_t t = params.tolerance;
  for (int h = 0; h <= 360; ++h) {
    bool kept = false, zone = false;
    std::int64_t d = 360;
    for (const PopColourRanges& c : kPopColours) {
      if (!HasPopColor(params.colours, c.colour)) continue;
      kept = kept || c.kept(h);
      if (c.zone(h, t)) {
        zone = true;
        const std::int64_t rule = c.distance(h, t);
        if (rule >= 0) d = std::min(d, rule);
      }
    }
    if (kept) {
      rules[h].kind = PopupHueRule::Kept;
    } else if (zone && t > 0) {
      // Outside every kept range a distance lies in 1..t; the clamp only guards the mix.
      rules[h].kind = PopupHueRule::PartlyKept;
      rules[h].distance = static_cast<int>(std::clamp<std::int64_t>(d, 0, std::min<std::int64_t>(t, 360)));
    }
  }
  return rules;
}

ColourPopupRows::ColourPopupRows(const ColourPopupParams& params)
    : rules_(PopupHueRules(params)),
      tolerance_(params.tolerance),
      // Full surrounding saturation mixes every pixel back to itself.
      identity_((params.colours & kPopColorsMask) == 0 || params.surroundingSaturation >= 255) {
  if (identity_) return;
  const int s = std::clamp(params.surroundingSaturation, 0, 255), rest = 255 - s;
  surroundingMix_.resize(256 * 256);
  for (int kept = 0; kept < 256; ++kept)
    for (int c = 0; c < 256; ++c)
      surroundingMix_[kept * 256 + c] =
          static_cast<std::uint8_t>(RoundDivHalfEven(rest * kept + c * s, 255));
}

void ColourPopupRows::Apply(std::uint8_t* p, int count) const {
  if (identity_) return;
  const std::uint8_t* mix = surroundingMix_.data();
  const double t = static_cast<double>(tolerance_);
  constexpr int kChunk = 256;
  std::uint16_t hues[kChunk];
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    RGBToHueRow(p, n, hues);
    for (int i = 0; i < n; ++i, p += 3) {
      const PopupHueRule rule = rules_[hues[i]];
      if (rule.kind == PopupHueRule::Kept) continue;  // c' = c, and the mix gives c back
      const int avg = (p[0] + p[1] + p[2]) / 3;
      int kept[3] = {avg, avg, avg};
      if (rule.kind == PopupHueRule::PartlyKept) {
        // One correctly rounded division of integers: its halves are exact, so this is the
        // exact half-to-even rounding (the distance is 1..tolerance).
        const double d = rule.distance;
        for (int c = 0; c < 3; ++c) kept[c] = FastToByteRange((p[c] * (t - d) + avg * d) / t);
      }
      for (int c = 0; c < 3; ++c) p[c] = mix[kept[c] * 256 + p[c]];
    }
  }
}

}  // namespace quintaro
