/*
 * Copies a parameter record and walks one list of draw steps, built at compile time, that rewrites
 * some of its fields from the generator. Plain steps come from a field table and go through
 * DrawField, which writes raw bytes at the field's offset; decisions that need branches or several
 * fields go through DrawSpecial. Both take numbers from the same generator, and a failed chance
 * usually skips the draws that depend on it. The number of draws therefore varies, and adding,
 * removing or moving one changes what later steps get from the same starting state.
 */
#include "engine/film/random_params.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/film/flash_colours.h"
#include "engine/params_fields.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

using Record = TLomoProcessorParamsV2;

// The draws the field table cannot describe, at their places among the table's draws
// (RandomDraw::position; the table's fields take the places between them).
enum SpecialDraw : int {
  kDesaturationDraw = 60,
  kColourCastDraw = 70,
  kCrossProcessOrPolaroidDraw = 80,
  kBlurDraw = 90,
  kFlashDraws = 120,
  kCastStrengthAndVignetteDraw = 130,
  kGhostOrScratchesDraw = 150,
};
// An enumerator left out of this list would never be drawn, since the steps are built from here
// and not from the enum.
constexpr std::array kSpecialDraws{kDesaturationDraw,  kColourCastDraw,  kCrossProcessOrPolaroidDraw,
                                   kBlurDraw,          kFlashDraws,      kCastStrengthAndVignetteDraw,
                                   kGhostOrScratchesDraw};

// Every draw in order: the table's fields (field >= 0, an index into kTableDraws) merged
// with the special ones.
constexpr auto kTableDraws = RandomDrawOrder();
struct DrawStep {
  // For a special draw this is also its SpecialDraw value, which RandomParams casts back.
  int position;
  int field;  // -1: a special draw
};
constexpr auto kDrawSteps = [] {
  std::array<DrawStep, kTableDraws.size() + kSpecialDraws.size()> steps{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kTableDraws.size(); ++i)
    steps[n++] = {kTableDraws[i].draw.position, static_cast<int>(i)};
  for (SpecialDraw s : kSpecialDraws) steps[n++] = {s, -1};
  std::sort(steps.begin(), steps.end(), [](DrawStep a, DrawStep b) { return a.position < b.position; });
  return steps;
}();
// std::sort leaves the order of equal positions open, so a shared position would make the draw
// order, and with it the results, unreliable.
static_assert(std::adjacent_find(kDrawSteps.begin(), kDrawSteps.end(), [](DrawStep a, DrawStep b) {
                return a.position == b.position;
              }) == kDrawSteps.end(),
              "two draws at one place");

// DrawField writes four bytes for an Integer and one for anything else, so another type in the
// table would be stored wrongly.
static_assert(std::all_of(kTableDraws.begin(), kTableDraws.end(),
                          [](const DrawnField& f) {
                            return f.type == FieldType::Integer || f.type == FieldType::Boolean;
                          }),
              "random effects draw Integers and Booleans");

// One field of the table's draws, written where the table puts it.
void DrawField(const DrawnField& f, Record& r, const RandomParamsContext& context, LomoRandom& random) {
  const RandomDraw& d = f.draw;
  // With chances 5 and above 2, a draw of 0..2 leaves the field alone and 3 or 4 goes on: two in
  // five. The landscape test comes after this draw, so a portrait picture uses up the chance but
  // not the value.
  if (d.chances > 0 && random.Random(d.chances) <= d.above) return;
  if (d.landscapeOnly && !context.Landscape()) return;
  // A range of 0 stores the offset as a constant, without a draw.
  const std::int32_t value = d.range > 0 ? random.Random(d.range) + d.offset : d.offset;
  std::uint8_t* at = RecordBytes(r).data() + f.offset;
  if (f.type == FieldType::Integer) {
    std::memcpy(at, &value, sizeof value);
  } else {
    *at = static_cast<std::uint8_t>(value);  // a Boolean
  }
}

// Draw k = Random(30); these k choose a black-and-white style.
constexpr std::array<std::pair<int, TDesaturationType>, 6> kDesaturationDraws{{
    {1, dtAverage}, {5, dtRed}, {6, dtGreen}, {7, dtBlue}, {8, dtYellow}, {9, dtViolet}}};

// A colour cast: one channel drawn 0..99, the others -50; a later success replaces it.
constexpr std::array<std::int32_t TColorsParams::*, 3> kCastChannels{
    &TColorsParams::Red, &TColorsParams::Green, &TColorsParams::Blue};

// The order in which flashes are decided (not the order they are drawn in).
constexpr std::array<TFlashColors, 6> kFlashDecisionOrder{fcViolet, fcOrange, fcYellow,
                                                          fcBlue,   fcGreen,  fcRed};

}  // namespace

int GetFreeFlashPosition(const std::bitset<256>& taken, LomoRandom& random) {
  auto draw = [&] { return random.Random(kLastFlashPosition) + kFirstFlashPosition; };
  int p = draw();
  if (!taken.test(p)) return p;
  // Checked only after a first draw hits a taken position, and without drawing, so the usual case
  // costs one number.
  bool anyFree = false;
  for (int q = kFirstFlashPosition; q <= kLastFlashPosition; ++q) anyFree = anyFree || !taken.test(q);
  if (!anyFree) return p;  // nothing to avoid: the position as drawn
  for (int tries = 1; tries < kFlashPositionTries; ++tries) {
    p = draw();
    if (!taken.test(p)) return p;
  }
  for (int step = 1;; ++step) {  // ends: some position is free
    // Steps upwards and wraps from the last position to the first: p = 7, step 1 gives (7 - 1 + 1)
    // % 7 + 1 = 1.
    const int q = (p - kFirstFlashPosition + step) % kLastFlashPosition + kFirstFlashPosition;
    if (!taken.test(q)) return q;
  }
}

namespace {

void DrawSpecial(SpecialDraw draw, Record& r, const RandomParamsContext& context, LomoRandom& random) {
  switch (draw) {
    case kDesaturationDraw: {
      // Six of the thirty values match, one in five; otherwise the record keeps the style it came
      // with.
      const int k = random.Random(30);
      for (const auto& [drawn, type] : kDesaturationDraws)
        if (k == drawn) r.DesaturationType = type;
      return;
    }
    case kColourCastDraw:
      // Each channel gets its own two-in-five chance even after an earlier success. If red and
      // then blue succeed, red ends at -50 and blue holds the drawn value.
      for (auto channel : kCastChannels)
        if (random.Random(5) > 2)
          for (auto other : kCastChannels)
            r.RGBIntensityParams.*other = other == channel ? random.Random(100) : -50;
      return;
    case kCrossProcessOrPolaroidDraw:
      // Polaroid is tried only when cross processing fails, so one call never switches on both:
      // 2/5 against 3/5 * 2/5 = 6/25.
      if (random.Random(5) > 2)
        r.ApplyCrossProcess = 1;
      else if (random.Random(5) > 2)
        r.ApplyPolaroid = 1;
      return;
    case kBlurDraw:
      if (random.Random(30) > 15)
        r.Blur = random.Random(static_cast<int>(RoundHalfEven(context.resultHeight / 400.0))) + 1;
      return;
    case kFlashDraws: {
      static const std::bitset<256> kNoneTaken;
      const std::bitset<256>& taken = context.positionTaken ? *context.positionTaken : kNoneTaken;
      for (TFlashColors colour : kFlashDecisionOrder) {
        // Only a 4 passes, one in five for each colour; the position is then drawn before the
        // alpha of 100..254.
        if (random.Random(5) <= 3) continue;
        const FlashField& field = *FlashFieldOf(colour);
        r.*field.apply = 1;
        (r.*field.params).position = GetFreeFlashPosition(taken, random);
        (r.*field.params).alpha = random.Random(155) + 100;
      }
      return;
    }
    case kCastStrengthAndVignetteDraw:
      // Six in ten set both: strength 30..69 and vignette -100..-254, whether or not cross
      // processing was switched on.
      if (random.Random(10) > 3) {
        r.CrossProcessStrength = random.Random(40) + 30;
        r.VignetteStregth = -100 - random.Random(155);
      }
      return;
    case kGhostOrScratchesDraw:
      // Ghost needs 18 or 19, one in ten; scratches are tried only without it.
      if (random.Random(20) > 17)
        r.ApplyGhost = 1;
      else if (random.Random(20) > 12)
        r.ScratchesDustDirtIndex = random.Random(50);
      return;
  }
}

}  // namespace

TLomoProcessorParamsV2 RandomParams(const TLomoProcessorParamsV2& params,
                                    const RandomParamsContext& context, LomoRandom& random) {
  Record r = params;
  for (const DrawStep& step : kDrawSteps) {
    if (step.field >= 0)
      DrawField(kTableDraws[static_cast<std::size_t>(step.field)], r, context, random);
    else
      DrawSpecial(static_cast<SpecialDraw>(step.position), r, context, random);
  }
  return r;
}

}  // namespace quintaro
