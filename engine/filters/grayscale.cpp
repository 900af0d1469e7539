#include "engine/filters/grayscale.h"

namespace quintaro {

void Grayscale(Bitmap& bitmap) {
  if (bitmap.IsGray() || bitmap.Empty()) return;
  const int w = bitmap.Width() - 1;  // the last column stays in colour
  for (int y = 0; y + 1 < bitmap.Height(); ++y) {  // and so does the last row
    std::uint8_t* p = bitmap.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const auto g = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
      p[0] = p[1] = p[2] = g;
    }
  }
}

}  // namespace quintaro
