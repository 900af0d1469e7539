#pragma once
// How a picture of a given height is split into row bands. Pure functions, so the
// splits can be tested as tables and shared by every caller.

namespace quintaro {

// Rows begin..end-1.
struct RowRange {
  int begin = 0;
  int end = 0;
  bool Empty() const { return end <= begin; }
  int Count() const { return end > begin ? end - begin : 0; }
  friend bool operator==(const RowRange&, const RowRange&) = default;
};

inline constexpr int kStageBands = 8;

// Bands of the effect stages: with h = height / 8, band q (1..7) holds rows
// (q-1)h .. qh-1 and band 8 the rest. Band 0 means all rows.
RowRange StageBandRows(int height, int band);

// Bands of the whole-picture merges: band 1 holds rows 0..h, band k (2..7) rows
// (k-1)h+1 .. kh, band 8 rows 7h+1 .. height-1.
RowRange MergeBandRows(int height, int band);

// `count` bands of nearly equal height (the first height % count bands one row
// taller); band is 0..count-1. For operations free to choose their own split.
RowRange EvenBandRows(int height, int count, int band);

}  // namespace quintaro
