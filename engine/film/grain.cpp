#include "engine/film/grain.h"

#include <cstdint>
#include <vector>

#include "platform/imageops/row_bands.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

// Above this many draws the table of results (256 bytes a draw) costs more than it saves.
constexpr int kMaxTableDraws = 1024;

// Rows `rows` with the generator standing just before the first pixel of rows.begin.
void GrainRows(Bitmap& bmp, int nNoise, const std::vector<std::uint8_t>& table,
               LomoRandom random, RowRange rows) {
  const int width = bmp.Width(), channels = bmp.Channels();
  for (int y = rows.begin; y < rows.end; ++y) {
    std::uint8_t* p = bmp.Row(y);
    if (!table.empty()) {
      for (int x = 0; x < width; ++x, p += channels) {
        const std::uint8_t* scaled = table.data() + (static_cast<std::size_t>(random.Random(nNoise)) << 8);
        for (int c = 0; c < channels; ++c) p[c] = scaled[p[c]];
      }
    } else {
      for (int x = 0; x < width; ++x, p += channels) {
        const double f = GrainFactor(random.Random(nNoise), nNoise);
        for (int c = 0; c < channels; ++c) p[c] = ToByteRange(p[c] * f);
      }
    }
  }
}

}  // namespace

void AddGrain(Bitmap& bmp, int nNoise, LomoRandom& random) {
  const std::uint64_t draws = static_cast<std::uint64_t>(bmp.PixelCount());
  if (draws == 0) return;
  // Table of ToByteRange(c * factor(k)) for every draw k and level c.
  const int kinds = nNoise > 0 ? nNoise : 1;
  std::vector<std::uint8_t> table;
  if (kinds <= kMaxTableDraws) {
    table.resize(static_cast<std::size_t>(kinds) << 8);
    for (int k = 0; k < kinds; ++k) {
      const double f = GrainFactor(k, nNoise);
      for (int c = 0; c < 256; ++c) table[(static_cast<std::size_t>(k) << 8) + c] = ToByteRange(c * f);
    }
  }
  const int width = bmp.Width();
  const LomoRandom start = random;
  ForEachRowBand(width, bmp.Height(), [&](RowRange rows) {
    LomoRandom band = start;
    band.Skip(static_cast<std::uint64_t>(rows.begin) * static_cast<std::uint64_t>(width));
    GrainRows(bmp, nNoise, table, band, rows);
  });
  random.Skip(draws);
}

}  // namespace quintaro
