#include "engine/film/random_params.h"

#include <array>

#include "engine/film/flash_colours.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

using Record = TLomoProcessorParamsV2;

// Draw r = Random(chances); when r > above: field := Random(range) + offset.
struct RandomStep {
  int chances, above;
  std::int32_t Record::*field;
  int range, offset;
};

constexpr std::array<RandomStep, 5> kToneSteps{{
    {5, 1, &Record::Contrast, 100, 0},
    {20, 18, &Record::Temperature, 60, -30},
    {10, 4, &Record::Saturation, 100, 0},
    {5, 3, &Record::Brightness, 200, -100},
    {5, 3, &Record::TopCrop, 100, -50},
}};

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
  bool anyFree = false;
  for (int q = kFirstFlashPosition; q <= kLastFlashPosition; ++q) anyFree = anyFree || !taken.test(q);
  if (!anyFree) return p;  // nothing to avoid: the position as drawn
  for (int tries = 1; tries < kFlashPositionTries; ++tries) {
    p = draw();
    if (!taken.test(p)) return p;
  }
  for (int step = 1;; ++step) {  // ends: some position is free
    const int q = (p - kFirstFlashPosition + step) % kLastFlashPosition + kFirstFlashPosition;
    if (!taken.test(q)) return q;
  }
}

TLomoProcessorParamsV2 RandomParams(const TLomoProcessorParamsV2& params,
                                    const RandomParamsContext& context, LomoRandom& random) {
  Record r = params;
  for (const RandomStep& step : kToneSteps)
    if (random.Random(step.chances) > step.above) r.*step.field = random.Random(step.range) + step.offset;

  const int k = random.Random(30);
  for (const auto& [draw, type] : kDesaturationDraws)
    if (k == draw) r.DesaturationType = type;

  for (auto channel : kCastChannels)
    if (random.Random(5) > 2)
      for (auto other : kCastChannels)
        r.RGBIntensityParams.*other = other == channel ? random.Random(100) : -50;

  if (random.Random(5) > 2)
    r.ApplyCrossProcess = 1;
  else if (random.Random(5) > 2)
    r.ApplyPolaroid = 1;

  if (random.Random(30) > 15)
    r.Blur = random.Random(static_cast<int>(RoundHalfEven(context.resultHeight / 400.0))) + 1;

  r.Noise = random.Random(100) + 55;

  if (random.Random(20) > 16 && context.Landscape()) r.ApplyQuatro = 1;

  static const std::bitset<256> kNoneTaken;
  const std::bitset<256>& taken = context.positionTaken ? *context.positionTaken : kNoneTaken;
  for (TFlashColors colour : kFlashDecisionOrder) {
    if (random.Random(5) <= 3) continue;
    const FlashField& field = *FlashFieldOf(colour);
    r.*field.apply = 1;
    (r.*field.params).position = GetFreeFlashPosition(taken, random);
    (r.*field.params).alpha = random.Random(155) + 100;
  }

  if (random.Random(10) > 3) {
    r.CrossProcessStrength = random.Random(40) + 30;
    r.VignetteStregth = -100 - random.Random(155);
  }

  if (random.Random(10) > 7 && context.Landscape()) r.ApplyFilm = 1;

  if (random.Random(20) > 17)
    r.ApplyGhost = 1;
  else if (random.Random(20) > 12)
    r.ScratchesDustDirtIndex = random.Random(50);
  return r;
}

}  // namespace quintaro
