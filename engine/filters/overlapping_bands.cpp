#include "engine/filters/overlapping_bands.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/band_runner.h"

namespace quintaro {

int FilterBandCountFor(int logicalProcessors) { return logicalProcessors <= 4 ? 4 : 8; }

int FilterBandCount() { return FilterBandCountFor(LogicalProcessorCount()); }

RowRange FilterBandRows(int height, int band, int count, int margin) {
  if (height <= 0 || count <= 0) return {0, 0};
  const int h = height / count;
  // 64-bit sums: a huge margin from a slider must not overflow.
  const long long top = band <= 1 ? 0 : static_cast<long long>(band - 1) * h - margin;
  const long long bottom = band >= count ? height : static_cast<long long>(band) * h + margin;
  return {static_cast<int>(std::clamp<long long>(top, 0, height)),
          static_cast<int>(std::clamp<long long>(bottom, 0, height))};
}

RowRange FilterBandCore(int height, int band, int count) {
  if (height <= 0 || count <= 0) return {0, 0};
  const int h = height / count;
  return {(band - 1) * h, band >= count ? height : band * h};
}

namespace {

// In place: `inPlace` filters the slot; otherwise `into` fills the slot's spare.
void RunBandsOverSlots(Bitmap& bitmap, int margin, T8IEBitmapArray& scratch, int bandCount,
                       const std::function<void(Bitmap& band)>* inPlace,
                       const std::function<void(const Bitmap& band, Bitmap& out)>* into) {
  if (bandCount < 1 || bandCount > T8IEBitmapArray::kSlots)
    throw std::invalid_argument("RunOverlappingBands: band count " + std::to_string(bandCount) +
                                " is not 1..8");
  if (bitmap.Empty()) return;
  const int height = bitmap.Height();
  margin = std::clamp(margin, 0, height);
  const std::size_t stride = bitmap.Stride();

  struct Band {
    int slot;
    RowRange rows;
    RowRange core;
  };
  std::vector<Band> bands;
  for (int k = 1; k <= bandCount; ++k) {
    const RowRange core = FilterBandCore(height, k, bandCount);
    if (core.Empty()) continue;
    bands.push_back({k - 1, FilterBandRows(height, k, bandCount, margin), core});
  }

  // Every slot is sized on this thread before any band starts; the copies into them (and
  // the first touch of their pages) run in the bands.
  for (const Band& b : bands) {
    scratch.Prepare(b.slot, bitmap.Width(), b.rows.Count(), bitmap.Format());
    if (into) scratch.PrepareSpare(b.slot, bitmap.Width(), b.rows.Count(), bitmap.Format());
  }
  const int count = static_cast<int>(bands.size());
  RunBands(count, [&](int i) {
    std::memcpy(scratch.At(bands[i].slot).Data(), bitmap.Row(bands[i].rows.begin),
                stride * bands[i].rows.Count());
  });

  // The bands read the picture only through their slots, so the filters start once every
  // slot is filled.
  RunBands(count, [&](int i) {
    const int slot = bands[i].slot;
    if (into) (*into)(scratch.At(slot), scratch.Spare(slot));
    else (*inPlace)(scratch.At(slot));
  });

  // Join: reached only when every band succeeded, and done only when every band
  // still has the shape it was given.
  auto result = [&](const Band& b) -> Bitmap& { return into ? scratch.Spare(b.slot) : scratch.At(b.slot); };
  for (const Band& b : bands) {
    const Bitmap& part = result(b);
    if (part.Width() != bitmap.Width() || part.Height() != b.rows.Count() ||
        part.Format() != bitmap.Format())
      throw ImageError("RunOverlappingBands: a band filter changed the band's size or format");
  }
  RunBands(count, [&](int i) {
    const Band& b = bands[i];
    std::memcpy(bitmap.Row(b.core.begin), result(b).Row(b.core.begin - b.rows.begin),
                stride * b.core.Count());
  });
}

}  // namespace

void RunOverlappingBands(Bitmap& bitmap, int margin, T8IEBitmapArray& scratch, int bandCount,
                         const std::function<void(Bitmap& band)>& filter) {
  RunBandsOverSlots(bitmap, margin, scratch, bandCount, &filter, nullptr);
}

void RunOverlappingBandsInto(Bitmap& bitmap, int margin, T8IEBitmapArray& scratch, int bandCount,
                             const std::function<void(const Bitmap& band, Bitmap& out)>& filter) {
  RunBandsOverSlots(bitmap, margin, scratch, bandCount, nullptr, &filter);
}

}  // namespace quintaro
