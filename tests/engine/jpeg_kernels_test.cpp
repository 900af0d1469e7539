// The decoder's inner pieces: inverse DCT variants, pixel writers, bit reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/jpeg/jpeg_huffman.h"
#include "engine/jpeg/jpeg_idct.h"
#include "engine/jpeg/jpeg_vec.h"

namespace quintaro::jpeg {
namespace {

#if defined(__SSE2__)
using FastVec = Sse2Vec;
#else
using FastVec = PortableVec;
#endif

// An xorshift step. A state of 0 would stay 0 for good, so callers must start from a nonzero seed.
std::uint32_t NextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Runs one variant on a copy of `coef` (prescaled) into a 16x16 area, stride 16.
template <class V, int kWidth, int kHeight, int kNonZero>
std::vector<float> RunIdct(const float* coef) {
  // IdctBlock clears its input, so it works on a copy and the caller can run a second variant on
  // the same coefficients.
  alignas(16) float block[64];
  std::memcpy(block, coef, sizeof block);
  // The area is zeroed and returned whole, so a write outside the requested width and height by
  // just one of the variants shows up in the comparison.
  alignas(16) float out[256] = {};
  IdctBlock<V, kWidth, kHeight, kNonZero>(block, out, 16);
  for (float c : block) EXPECT_EQ(c, 0.0f) << "the block is left cleared";
  return std::vector<float>(out, out + 256);
}

template <int kWidth, int kHeight, int kNonZero>
void CheckIdct(std::uint32_t seed) {
  std::uint32_t state = seed;
  double f[8][8] = {};  // dequantised coefficients [v][u]
  alignas(16) float prescaled[64] = {};
  for (int v = 0; v < kNonZero; ++v)
    for (int u = 0; u < kNonZero; ++u) {
      // Values run from -1000 to 1000. Coefficients outside the top left kNonZero square stay 0,
      // which a variant for 4x4 input relies on.
      f[v][u] = static_cast<int>(NextRandom(state) % 2001) - 1000;
      prescaled[v * 8 + u] =
          static_cast<float>(f[v][u] * IdctPrescale(u) * IdctPrescale(v) / 8.0);
    }
  const std::vector<float> fast = RunIdct<FastVec, kWidth, kHeight, kNonZero>(prescaled);
  const std::vector<float> portable = RunIdct<PortableVec, kWidth, kHeight, kNonZero>(prescaled);
  // Comparing memory is stricter than comparing floats, since it also tells 0.0 from -0.0.
  EXPECT_EQ(std::memcmp(fast.data(), portable.data(), fast.size() * sizeof(float)), 0)
      << "vector and portable transforms give different bits";
  // By definition: (1/4) Σ C(u)C(v) F(u,v) cos((2x + 1)uπ/(2·width)) cos((2y + 1)vπ/(2·height)).
  double worst = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The double loop follows the formula directly. For a width of 16 the same eight frequencies
      // are evaluated at 16 positions, so the first angle is uπ/32 where a width of 8 has uπ/16.
      double s = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
          s += (u == 0 ? std::numbers::sqrt2 / 2 : 1.0) * (v == 0 ? std::numbers::sqrt2 / 2 : 1.0) *
               f[v][u] * std::cos((2 * x + 1) * u * std::numbers::pi / (2.0 * kWidth)) *
               std::cos((2 * y + 1) * v * std::numbers::pi / (2.0 * kHeight));
      // Rows are 16 floats apart for every output size, also when just 8 of them are used.
      worst = std::max(worst, std::abs(s / 4 - fast[y * 16 + x]));
    }
  EXPECT_LT(worst, 2e-3) << kWidth << "x" << kHeight << " from " << kNonZero << "x" << kNonZero;
}

TEST(JpegKernels, InverseDctMatchesDefinitionAtEightAndSixteenPositions) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    CheckIdct<8, 8, 8>(seed);
    CheckIdct<8, 8, 4>(seed);
    CheckIdct<16, 8, 8>(seed);
    CheckIdct<16, 8, 4>(seed);
    CheckIdct<8, 16, 8>(seed);
    CheckIdct<8, 16, 4>(seed);
    CheckIdct<16, 16, 8>(seed);
    CheckIdct<16, 16, 4>(seed);
  }
}

TEST(JpegKernels, DcOnlyBlockIsFlatAtEveryResolution) {
  alignas(16) float block[64] = {};
  alignas(16) float out[256];
  // A prescaled DC value already equals the sample: a dequantised DC of 298 gives 298 / 8 = 37.25
  // everywhere.
  block[0] = 37.25f;
  FillBlock<FastVec, 16, 16>(block, out, 16);
  EXPECT_EQ(block[0], 0.0f);
  for (float v : out) EXPECT_EQ(v, 37.25f);
  // FillBlock has cleared the block, so the DC value must be set again for the full transform.
  block[0] = 37.25f;
  const std::vector<float> full = RunIdct<FastVec, 16, 16, 8>(block);
  for (float v : full) EXPECT_NEAR(v, 37.25f, 1e-4);
}

// Values around every rounding and clamping edge, and beyond the int32 range.
std::vector<float> HardSamples(int count) {
  // 2147483520 is the largest float below 2^31, and 2147483648 the first value that no longer fits
  // an int32.
  std::vector<float> v = {-1e30f, -3e9f, -2147483648.0f, -40000.0f, -0.5f, -0.49f, 0.0f,
                          0.5f,   1.5f,  2.5f,           127.5f,    128.5f, 254.5f, 255.5f,
                          256.0f, 4095.5f, 4096.0f,      32767.6f,  70000.0f, 2147483520.0f,
                          2147483648.0f, 1e30f};
  std::uint32_t state = 99;
  while (static_cast<int>(v.size()) < count) {
    const std::uint32_t r = NextRandom(state);
    // Gives halves from -1500 to 2999.5. Odd numbers keep them exact, so many ties reach the
    // rounding; even ones add up to six eighths.
    v.push_back(static_cast<float>(static_cast<int>(r % 9000) - 3000) / 2.0f +
                (r & 1 ? 0.0f : static_cast<float>(r % 7) * 0.125f));
  }
  v.resize(static_cast<std::size_t>(count));
  return v;
}

TEST(JpegKernels, PixelWritersGiveTheSameBytesOnBothPaths) {
  constexpr int kCount = 512;
  alignas(16) float y[kCount], cb[kCount], cr[kCount];
  const std::vector<float> a = HardSamples(kCount);
  for (int i = 0; i < kCount; ++i) {
    // Taking off 128 here means that the offset of 128 brings the samples back to the edges listed
    // above.
    y[i] = a[i] - 128.0f;
    // 7 and 13 have no common factor with 512, so each plane uses every sample once, but in a
    // different order, and extreme values meet ordinary ones.
    cb[i] = a[(i * 7 + 3) % kCount] * 0.5f;
    cr[i] = a[(i * 13 + 5) % kCount] * 0.5f;
  }
  auto check = [](auto write_fast, auto write_portable) {
    // The writers may store up to kRowWriteSlack bytes past the row, so the buffers need that
    // room. A pixel byte skipped by one path stays 0xAA and shows as a difference.
    std::vector<std::uint8_t> fast(3 * kCount + kRowWriteSlack, 0xAA);
    std::vector<std::uint8_t> portable(3 * kCount + kRowWriteSlack, 0xAA);
    write_fast(fast.data());
    write_portable(portable.data());
    // The slack bytes are cut off first, because the two paths need not leave the same values
    // there.
    fast.resize(3 * kCount);
    portable.resize(3 * kCount);
    EXPECT_EQ(fast, portable);
  };
  for (float offset : {128.0f, 2048.0f}) {
    check([&](std::uint8_t* d) { FastVec::GreyToBgr<false>(y, kCount, offset, d); },
          [&](std::uint8_t* d) { PortableVec::GreyToBgr<false>(y, kCount, offset, d); });
    check([&](std::uint8_t* d) { FastVec::GreyToBgr<true>(y, kCount, offset, d); },
          [&](std::uint8_t* d) { PortableVec::GreyToBgr<true>(y, kCount, offset, d); });
    check([&](std::uint8_t* d) { FastVec::YccToBgr<false>(y, cb, cr, kCount, offset, d); },
          [&](std::uint8_t* d) { PortableVec::YccToBgr<false>(y, cb, cr, kCount, offset, d); });
    check([&](std::uint8_t* d) { FastVec::YccToBgr<true>(y, cb, cr, kCount, offset, d); },
          [&](std::uint8_t* d) { PortableVec::YccToBgr<true>(y, cb, cr, kCount, offset, d); });
  }
}

TEST(JpegKernels, SamplesRoundHalfToEvenAndClamp) {
  alignas(16) float y[8] = {-128.5f, -0.5f, 0.5f, 1.5f, 126.5f, 127.4f, 127.5f, 200.0f};
  std::uint8_t out[24 + kRowWriteSlack];
  FastVec::GreyToBgr<false>(y, 8, 128.0f, out);
  // With the offset added, -0.5 is 127.5 and goes to the even 128, 0.5 is 128.5 and also goes to
  // 128, and 1.5 is 129.5 and goes to 130. 127.5 becomes 256 and is clamped to 255.
  const std::uint8_t expected[8] = {0, 128, 128, 130, 254, 255, 255, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[3 * i], expected[i]) << i;
  // 12-bit: offset 2048, then a shift of 4 (2047.5 rounds to 2048, which is 128).
  alignas(16) float twelve[8] = {-2048.0f, -0.5f, 0.0f, 15.0f, 16.0f, 2047.0f, 2047.5f, 5000.0f};
  FastVec::GreyToBgr<true>(twelve, 8, 2048.0f, out);
  // 15 gives 2063, which shifts down to 128, and 16 gives 2064, the first to reach 129. 2047.5
  // rounds to 4096 and must be clamped to 4095 before the shift.
  const std::uint8_t expected12[8] = {0, 128, 128, 128, 129, 255, 255, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[3 * i], expected12[i]) << i;
}

TEST(JpegKernels, BitReaderUnstuffsAndStopsAtMarkers) {
  // 0xAB, stuffed 0xFF, 0xCD, then a marker; twelve more bytes after it are never read.
  std::vector<std::uint8_t> data = {0xAB, 0xFF, 0x00, 0xCD, 0xFF, 0xD9};
  data.resize(data.size() + 12, 0x55);
  BitReader r;
  r.Start(data.data(), data.data() + data.size());
  // One refill has to serve all three reads below: 24 real bits and 8 made-up ones.
  r.Fill();
  EXPECT_EQ(r.Take(8), 0xABu);
  EXPECT_EQ(r.Take(16), 0xFFCDu);
  EXPECT_FALSE(r.Overrun());
  EXPECT_EQ(r.Take(8), 0u);  // made-up zero bits
  EXPECT_TRUE(r.Overrun());
  // The position is that of the marker's 0xFF, so marker parsing can go on from there.
  EXPECT_EQ(r.Position(), data.data() + 4);
}

TEST(JpegKernels, BitReaderFastRefillMatchesByteByByte) {
  std::vector<std::uint8_t> data;
  std::uint32_t state = 7;
  for (int i = 0; i < 4000; ++i) {
    const std::uint8_t b = static_cast<std::uint8_t>(NextRandom(state));
    data.push_back(b);
    if (b == 0xFF) data.push_back(0x00);
  }
  std::vector<int> bits;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Leaves out the stuffed zeros, which are not part of the bit stream. A genuine zero byte
    // after a stuffed one is kept, since its neighbour is 0x00.
    if (i > 0 && data[i] == 0x00 && data[i - 1] == 0xFF) continue;
    for (int k = 7; k >= 0; --k) bits.push_back((data[i] >> k) & 1);
  }
  BitReader r;
  r.Start(data.data(), data.data() + data.size());
  std::size_t at = 0;
  // Read lengths cycle through 1 to 16, so reads start at many different bit positions. The loop
  // stops while 16 bits are still there, which is why no overrun may be reported.
  for (int n = 1; at + 16 <= bits.size(); n = n % 16 + 1) {
    r.Fill();
    std::uint32_t expected = 0;
    for (int k = 0; k < n; ++k) expected = expected << 1 | static_cast<std::uint32_t>(bits[at + k]);
    ASSERT_EQ(r.Take(n), expected) << "at bit " << at;
    at += static_cast<std::size_t>(n);
  }
  EXPECT_FALSE(r.Overrun());
}

TEST(JpegKernels, HuffmanTablesDecodeCanonicalCodesAndRejectOversubscription) {
  // Lengths: one code of 2 bits, three of 3 bits, one of 12 bits: 00, 010, 011, 100,
  // 101000000000.
  std::uint8_t counts[16] = {0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // Canonical codes count upwards and gain a zero bit for each extra bit of length: after 00 comes
  // 01, lengthened to 010, then 011 and 100; the next value 101 gets nine zeros to reach 12 bits.
  const std::uint8_t symbols[5] = {0x01, 0x02, 0x13, 0xF0, 0x2A};
  HuffmanTable table;
  ASSERT_TRUE(BuildHuffmanTable(counts, symbols, 5, true, table));
  // 00 | 010 | 011 | 100 | 101000000000 | 111... (no such code)
  const std::uint8_t data[] = {0b00010011, 0b10010100, 0b00000001, 0b11111111, 0x00, 0, 0, 0, 0, 0};
  BitReader r;
  r.Start(data, data + sizeof data);
  for (int expected : {0x01, 0x02, 0x13, 0xF0, 0x2A, -1}) {
    // Refilling before each symbol makes sure that even the 12-bit code is wholly available. The
    // 0x00 after the 0xFF byte is stuffing, so the last lookup sees a run of ones and must give
    // -1.
    r.Fill();
    EXPECT_EQ(DecodeSymbol(r, table), expected);
  }
  std::uint8_t too_many[16] = {2, 1};  // both 1-bit codes, then nothing is left for 2 bits
  EXPECT_FALSE(BuildHuffmanTable(too_many, symbols, 3, false, table));
}

}  // namespace
}  // namespace quintaro::jpeg
