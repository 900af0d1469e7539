// Large buffers reused while a pool is open: what is reused, what must still start zeroed,
// and that the pool never holds more than the buffers alone needed at one time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/buffer_pool.h"

namespace quintaro {
namespace {

constexpr int kWidth = 2000, kHeight = 1500;  // 9 MB of colour: mapped, pooled

bool AllZero(const Bitmap& b) {
  return std::all_of(b.Data(), b.Data() + b.SizeBytes(), [](std::uint8_t v) { return v == 0; });
}

Bitmap Dirty(int width, int height, PixelFormat format = PixelFormat::Bgr24) {
  Bitmap b = Bitmap::Uninitialized(width, height, format);
  std::memset(b.Data(), 0xA5, b.SizeBytes());
  return b;
}

TEST(BufferPool, ReusesBuffersButEveryZeroedBitmapStartsZeroed) {
  PooledPixelBuffers pool;
  const std::uint8_t* first = nullptr;
  {
    const Bitmap dirty = Dirty(kWidth, kHeight);
    first = dirty.Data();
  }
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 1u);
  {
    // Written over by its owner: the kept buffer, not cleared.
    Bitmap reused = Bitmap::Uninitialized(kWidth, kHeight);
    EXPECT_EQ(reused.Data(), first);
    std::memset(reused.Data(), 0x5A, reused.SizeBytes());
  }
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 1u);
  {
    // Asked for zeros: never a kept buffer's bytes, in colour or grey.
    const Bitmap zeroed(kWidth, kHeight);
    EXPECT_TRUE(AllZero(zeroed));
    const Bitmap grey(kWidth * 3, kHeight, PixelFormat::Gray8);
    EXPECT_TRUE(AllZero(grey));
    // A copy gets its source's bytes, whatever buffer it lands in.
    const Bitmap source = Dirty(kWidth, kHeight);
    const Bitmap copy = source;
    EXPECT_EQ(copy, source);
  }
  Bitmap cleared = Bitmap::Uninitialized(kWidth, kHeight);
  cleared.ZeroPixels();
  EXPECT_TRUE(AllZero(cleared));
  const Bitmap again(kWidth, kHeight);
  EXPECT_TRUE(AllZero(again));
}

TEST(BufferPool, KeepsNoMoreThanTheBuffersNeededAtOneTime) {
  PooledPixelBuffers pool;
  const std::size_t small = 3 * std::size_t{kWidth} * kHeight;
  { const Bitmap a = Dirty(kWidth, kHeight); }
  ASSERT_EQ(PooledPixelBuffers::IdleCount(), 1u);
  ASSERT_GE(PooledPixelBuffers::IdleBytes(), small);
  {
    // Three times as large: the small idle one cannot serve it and is given back first,
    // so the pool never holds both.
    const Bitmap large = Dirty(kWidth, 3 * kHeight);
    EXPECT_EQ(PooledPixelBuffers::IdleCount(), 0u);
  }
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 1u);
  {
    // A smaller buffer does not take the large one (it would sit mostly unused).
    const Bitmap a = Dirty(kWidth, kHeight);
    const Bitmap b = Dirty(kWidth, kHeight);
    EXPECT_LE(PooledPixelBuffers::IdleCount(), 1u);
  }
}

TEST(BufferPool, ABufferNoneFitsTakesOverTheIdlePagesButAZeroedOneNever) {
  PooledPixelBuffers pool;
  {
    const Bitmap a = Dirty(kWidth, kHeight);
    const Bitmap b = Dirty(kWidth, kHeight);
  }
  ASSERT_EQ(PooledPixelBuffers::IdleCount(), 2u);
  {
    // Twice as large: neither fits alone, so it is made of the first and most of the second
    // (their bytes show they were not cleared); the rest of the second stays idle.
    Bitmap large = Bitmap::Uninitialized(kWidth, 2 * kHeight);
    EXPECT_EQ(PooledPixelBuffers::IdleCount(), 1u);
    EXPECT_EQ(large.Data()[0], 0xA5);
    EXPECT_EQ(large.Data()[large.SizeBytes() - 1], 0xA5);
    std::memset(large.Data(), 0x3C, large.SizeBytes());
    EXPECT_TRUE(std::all_of(large.Data(), large.Data() + large.SizeBytes(), [](std::uint8_t v) { return v == 0x3C; }));
  }
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 2u);
  // Asked for zeros: never idle pages.
  const Bitmap zeroed(kWidth, 2 * kHeight);
  EXPECT_TRUE(AllZero(zeroed));
  const Bitmap small(kWidth, kHeight);
  EXPECT_TRUE(AllZero(small));
}

TEST(BufferPool, GivesEverythingBackWhenTheLastUserEnds) {
  {
    PooledPixelBuffers outer;
    {
      PooledPixelBuffers inner;
      { const Bitmap a = Dirty(kWidth, kHeight); }
    }
    EXPECT_TRUE(PooledPixelBuffers::Open());
    EXPECT_EQ(PooledPixelBuffers::IdleCount(), 1u);
  }
  EXPECT_FALSE(PooledPixelBuffers::Open());
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 0u);
  { const Bitmap a = Dirty(kWidth, kHeight); }
  EXPECT_EQ(PooledPixelBuffers::IdleCount(), 0u);
}

}  // namespace
}  // namespace quintaro
