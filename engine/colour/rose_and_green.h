#pragma once
// The rose-and-green look: green and blue both become their average, so blues turn green and
// reds stay, as on old two-colour film.

#include <cstdint>

namespace quintaro {

// `count` pixels, bytes blue, green, red.
inline void RoseAndGreenRow(std::uint8_t* p, int count) {
  for (int i = 0; i < count; ++i, p += 3) p[0] = p[1] = static_cast<std::uint8_t>((p[0] + p[1]) / 2);
}

}  // namespace quintaro
