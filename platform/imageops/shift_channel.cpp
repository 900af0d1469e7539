#include "platform/imageops/shift_channel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quintaro {

void ShiftChannel(Bitmap& bitmap, int dx, int dy, int channel, ShiftEdge edge, std::uint8_t fill) {
  const int c = bitmap.Channels();
  if (channel < 0 || channel >= c)
    throw ImageError("ShiftChannel: channel " + std::to_string(channel) + " does not exist in a " +
                     (bitmap.IsGray() ? "grey" : "colour") + " bitmap");
  const std::int64_t w = bitmap.Width(), h = bitmap.Height();
  if (w == 0 || h == 0) return;
  // Offsets are clamped to the picture's size: anything further fills (or repeats the edge
  // over) the whole channel.
  const int sx = static_cast<int>(std::clamp<std::int64_t>(dx, -w, w));
  const int sy = static_cast<int>(std::clamp<std::int64_t>(dy, -h, h));
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w));
  // Walk rows away from the direction of the move so every source is read before it is overwritten.
  const int ys = sy > 0 ? static_cast<int>(h) - 1 : 0, ye = sy > 0 ? -1 : static_cast<int>(h), ystep = sy > 0 ? -1 : 1;
  const bool repeat = edge == ShiftEdge::Repeat;
  for (int y = ys; y != ye; y += ystep) {
    std::uint8_t* out = bitmap.Row(y);
    int from = y - sy;
    if (repeat) from = std::clamp(from, 0, static_cast<int>(h) - 1);
    if (from < 0 || from >= h) {
      for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(x) * c + channel] = fill;
      continue;
    }
    const std::uint8_t* in = bitmap.Row(from);
    for (int x = 0; x < w; ++x) line[x] = in[static_cast<std::size_t>(x) * c + channel];
    if (repeat) {
      for (int x = 0; x < w; ++x)
        out[static_cast<std::size_t>(x) * c + channel] = line[std::clamp(x - sx, 0, static_cast<int>(w) - 1)];
    } else {
      for (int x = 0; x < w; ++x) {
        const int src = x - sx;
        out[static_cast<std::size_t>(x) * c + channel] = (src < 0 || src >= w) ? fill : line[src];
      }
    }
  }
}

}  // namespace quintaro
