/*
 * Runs a picture through several multiplier images in a single pass over its rows.
 * ApplyMultiplierChain validates the steps, drops those that change nothing, shapes the outputs
 * and hands row bands to the stage workers. In each band ChainRows picks the row loop compiled for
 * the number of steps left, or the grey loop for pictures without three channels. The bands share
 * the prepared steps for reading and write separate rows.
 */
#include "engine/sharpen/multiplier_chain.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "engine/multiplier/multiplier_image.h"
#include "engine/multiplier/multiplier_rows.h"

namespace quintaro {

namespace {

// A bitmap that already fits is reused with its old pixels, and a new one starts uninitialized;
// both are fine because the chain writes every pixel.
void MakeLike(Bitmap& target, const Bitmap& source) {
  if (target.Width() != source.Width() || target.Height() != source.Height() ||
      target.Format() != source.Format() || target.HasAlpha())
    target = Bitmap::Uninitialized(source.Width(), source.Height(), source.Format());
}

// The multiplier is borrowed from the caller and must live until the chain has run.
struct PreparedStep {
  const Bitmap* multiplier;
  MultiplierScaling scaling;
};

// Each pixel goes through every step in registers and is stored once, so no step waits for
// the store of the one before it; the step count is fixed per instance so the steps unroll.
template <std::size_t N>
void ChainRowsOf(const Bitmap& source, const std::vector<PreparedStep>& steps, Bitmap& output,
                 Bitmap* alsoInto, RowRange rows) {
  const int width = source.Width();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::array<const std::uint8_t*, N> tables;
  // The 256-byte tables of all multiplier values lie one after another, so the table for value m
  // starts at m * 256 from the one for 0; m = 3 starts at byte 768.
  for (std::size_t k = 0; k < N; ++k) tables[k] = steps[k].scaling.ForMultiplier(0);
  std::array<const std::uint8_t*, N> m;
  std::array<MultiplierRowStep, N> vectorSteps;
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* s = source.Row(y);
    std::uint8_t* out = output.Row(y);
    for (std::size_t k = 0; k < N; ++k) {
      m[k] = steps[k].multiplier->Row(y);
      vectorSteps[k] = MultiplierRowStep::Of(steps[k].scaling, m[k]);
    }
    // The vector routine returns the first pixel it did not handle, and the scalar loop finishes
    // the row from there.
    for (int x = ScaleColourPixelsVector(s, out, width, vectorSteps.data(), N); x < width; ++x) {
      unsigned b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
      for (std::size_t k = 0; k < N; ++k) {
        // Each step looks up the value left by the step before, so the order of the steps matters.
        const std::uint8_t* t = tables[k] + (std::size_t{m[k][x]} << 8);
        b = t[b], g = t[g], r = t[r];
      }
      out[3 * x] = static_cast<std::uint8_t>(b);
      out[3 * x + 1] = static_cast<std::uint8_t>(g);
      out[3 * x + 2] = static_cast<std::uint8_t>(r);
    }
    if (alsoInto != nullptr) std::memcpy(alsoInto->Row(y), out, rowBytes);
  }
}

// Grey pictures (not met on the fast path, but the chain takes any bitmap).
void ChainGreyRows(const Bitmap& source, const std::vector<PreparedStep>& steps, Bitmap& output,
                   Bitmap* alsoInto, RowRange rows) {
  const int width = source.Width();
  for (int y = rows.begin; y < rows.end; ++y) {
    const std::uint8_t* s = source.Row(y);
    std::uint8_t* out = output.Row(y);
    for (int x = 0; x < width; ++x) {
      std::uint8_t v = s[x];
      for (const PreparedStep& step : steps) v = step.scaling.ForMultiplier(step.multiplier->Row(y)[x])[v];
      out[x] = v;
    }
    if (alsoInto != nullptr) std::memcpy(alsoInto->Row(y), out, static_cast<std::size_t>(width));
  }
}

template <std::size_t... I>
void ChainRows(const Bitmap& source, const std::vector<PreparedStep>& steps, Bitmap& output,
               Bitmap* alsoInto, RowRange rows, std::index_sequence<I...>) {
  if (source.Channels() != 3) return ChainGreyRows(source, steps, output, alsoInto, rows);
  using Rows = void (*)(const Bitmap&, const std::vector<PreparedStep>&, Bitmap&, Bitmap*, RowRange);
  // Entry N is the loop for N steps. With no steps left, entry 0 simply copies the source.
  static constexpr Rows kByCount[] = {&ChainRowsOf<I>...};
  kByCount[steps.size()](source, steps, output, alsoInto, rows);
}

}  // namespace

void ApplyMultiplierChain(const Bitmap& source, const std::vector<MultiplierStep>& steps,
                          Bitmap& output, Bitmap* alsoInto, QuarterFlags& flags) {
  if (steps.size() > kMaxChainSteps)
    throw ImageError("ApplyMultiplierChain: more than " + std::to_string(kMaxChainSteps) + " steps");
  std::vector<PreparedStep> prepared;
  prepared.reserve(steps.size());
  for (const MultiplierStep& step : steps) {
    CheckMultiplierFits(source, *step.multiplier);
    MultiplierScaling scaling = MultiplierScaling::Forward(step.strength);
    // Identity steps are left out, so they cost nothing per pixel, but their multiplier has still
    // been checked for size.
    if (!scaling.Identity()) prepared.push_back({step.multiplier, std::move(scaling)});
  }
  // Tested before MakeLike, which could otherwise replace the source's pixels, and the bands read
  // the source while they write the outputs.
  if (&output == &source || alsoInto == &source || alsoInto == &output)
    throw ImageError("ApplyMultiplierChain: the outputs must be other bitmaps than the source");
  MakeLike(output, source);
  if (alsoInto != nullptr) MakeLike(*alsoInto, source);
  RunStageWorkers(flags, [&](int quarter) {
    // One index more than kMaxChainSteps, since counts from 0 to 8 must all have an entry.
    ChainRows(source, prepared, output, alsoInto, StageBandRows(source.Height(), quarter),
              std::make_index_sequence<kMaxChainSteps + 1>{});
  });
}

}  // namespace quintaro
