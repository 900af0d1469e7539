#pragma once
// The engine's random generator: one 32-bit state x, each draw x := x * 134775813 + 1
// (mod 2^32), and Random(n) the upper 32 bits of x * n. Seeded effects set x to the low
// 32 bits of the source file's size right before drawing, so one photograph always gets
// the same pattern; every engine keeps its own state, so engines never interleave draws.

#include <cstdint>
#include <filesystem>

namespace quintaro {

class LomoRandom {
 public:
  static constexpr std::uint32_t kMultiplier = 134775813u;
  static constexpr std::uint32_t kIncrement = 1u;

  explicit LomoRandom(std::uint32_t seed = 0) : x_(seed) {}

  void Seed(std::uint32_t seed) { x_ = seed; }
  std::uint32_t State() const { return x_; }

  // One draw: advances the state and returns it.
  std::uint32_t Next() {
    x_ = x_ * kMultiplier + kIncrement;
    return x_;
  }

  // One draw, an integer 0..n-1; n <= 0 gives 0 (the draw still happens).
  int Random(int n) {
    const std::uint32_t x = Next();
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<std::uint64_t>(x) * static_cast<std::uint32_t>(n)) >> 32);
  }

  // The state after `count` more draws, in O(log count) steps: bands of a sequential
  // drawing jump to their first draw and give the bytes of one pass.
  void Skip(std::uint64_t count);

 private:
  std::uint32_t x_;
};

// The seed of a photograph: the low 32 bits of its file's size in bytes. A file whose size
// cannot be read (none, or a bitmap given without a file) counts as size -1.
std::uint32_t SeedFromFileSize(const std::filesystem::path& file);

}  // namespace quintaro
