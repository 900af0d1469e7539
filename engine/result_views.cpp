/*
 * Paints tonal zones into a copy of a picture and finds the median level of a grey histogram. For
 * the painting, the view's zones are first spread into a table indexed by channel sum, then every
 * pixel is looked up in it.
 */
#include "engine/result_views.h"

#include <optional>

#include "platform/bitmap_ops.h"

namespace quintaro {

namespace {

struct Zone {
  int lo, hi;  // v in lo..hi
  Rgb colour;
};

struct ViewZones {
  MarkedView view;
  std::array<std::optional<Zone>, 2> zones;
};

// MarkedCopy indexes this table by the enum's value, so the rows must keep the order of
// MarkedView.
inline constexpr std::array<ViewZones, 7> kViews{{
    {MarkedView::White, {Zone{255, 255, {255, 0, 0}}, std::nullopt}},
    {MarkedView::Black, {Zone{0, 0, {0, 0, 255}}, std::nullopt}},
    {MarkedView::BlackAndWhitePixels, {Zone{255, 255, {255, 0, 0}}, Zone{0, 0, {0, 0, 255}}}},
    {MarkedView::HighLights, {Zone{192, 255, {192, 0, 0}}, std::nullopt}},
    {MarkedView::Lights, {Zone{128, 191, {128, 0, 0}}, std::nullopt}},
    {MarkedView::Shadows, {Zone{64, 127, {0, 0, 128}}, std::nullopt}},
    {MarkedView::DeepShadows, {Zone{0, 63, {0, 0, 192}}, std::nullopt}},
}};

}  // namespace

Bitmap MarkedCopy(const Bitmap& result, MarkedView view) {
  Bitmap marked = ToColor(result);
  // Paint decision per channel sum 0..765, so the loop does one lookup per pixel.
  std::array<std::optional<Rgb>, 766> paint{};
  // The division truncates, so black (v = 0) covers sums 0 to 2, white (v = 255) only 765, and
  // Lights (128 to 191) sums 384 to 575.
  for (const auto& zone : kViews[static_cast<int>(view)].zones)
    if (zone)
      for (int sum = 0; sum <= 765; ++sum)
        if (sum / 3 >= zone->lo && sum / 3 <= zone->hi) paint[sum] = zone->colour;
  for (int y = 0; y < marked.Height(); ++y) {
    std::uint8_t* p = marked.Row(y);
    for (int x = marked.Width(); x > 0; --x, p += 3)
      if (const auto& c = paint[p[0] + p[1] + p[2]]) {
        // Pixels are stored blue first.
        p[0] = c->b, p[1] = c->g, p[2] = c->r;
      }
  }
  return marked;
}

std::uint8_t TonesMedianOf(std::span<const std::uint32_t, 256> grayCounts) {
  // 64 bits, because 256 counts of 32 bits can exceed a 32-bit total.
  std::uint64_t total = 0;
  for (std::uint32_t count : grayCounts) total += count;
  std::uint64_t running = 0;
  for (int level = 0; level < 256; ++level) {
    running += grayCounts[level];
    // Strictly more than half: with two pixels at level 10 and two at 20, the running 2 does not
    // exceed 2, so the answer is 20. Any nonzero total returns inside the loop.
    if (running > total / 2) return static_cast<std::uint8_t>(level);
  }
  return 0;
}

}  // namespace quintaro
