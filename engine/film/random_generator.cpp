#include "engine/film/random_generator.h"

#include <system_error>

namespace quintaro {

void LomoRandom::Skip(std::uint64_t count) {
  // Compose the affine step x -> a x + c with itself by squaring (all mod 2^32).
  std::uint32_t a = kMultiplier, c = kIncrement;  // the step 2^k draws at a time
  std::uint32_t totalA = 1, totalC = 0;           // the steps taken so far
  while (count > 0) {
    if (count & 1u) {
      totalA *= a;
      totalC = totalC * a + c;
    }
    c = c * a + c;
    a *= a;
    count >>= 1;
  }
  x_ = x_ * totalA + totalC;
}

std::uint32_t SeedFromFileSize(const std::filesystem::path& file) {
  std::int64_t size = -1;
  if (!file.empty()) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (!error) size = static_cast<std::int64_t>(bytes);
  }
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(size));
}

}  // namespace quintaro
