/*
 * Checks whole-file JPEG decoding against two independent results: libjpeg-turbo's float decoder
 * and a slow double-precision decoder working from the same coefficients. Test files are encoded
 * in memory from a seeded noisy picture, so a failing case can be repeated exactly; two
 * photographs come from disk. Nearly every decode runs through both code paths, which must give
 * the same result code and the same bytes. Unusual and damaged files are made by splitting an
 * encoded file into marker pieces, editing them and joining them again. Failing decodes must
 * report the expected result and leave the target bitmap alone.
 */
#include "engine/jpeg/jpeg_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "jpeg_test_files.h"
#include "platform/bitmap_ops.h"
#include "platform/numeric.h"

namespace quintaro {
namespace {

using namespace jpegtest;
namespace fs = std::filesystem;

struct Decoded {
  // Starts as a failure, so a result that was never assigned cannot pass for Success.
  JpegResult result = JpegResult::DataEnded;
  Bitmap picture;
};

// Decodes with both code paths, which must agree to the byte.
Decoded DecodeBoth(const Bytes& file) {
  Decoded fast, portable;
  fast.result = DecodeJpeg(file.data(), file.size(), fast.picture, JpegCodePath::Fastest);
  portable.result =
      DecodeJpeg(file.data(), file.size(), portable.picture, JpegCodePath::Portable);
  // Result and picture are compared for failing input too, so the truncation and random-change
  // tests also check that both paths give up in the same way.
  EXPECT_EQ(fast.result, portable.result);
  EXPECT_TRUE(fast.picture == portable.picture) << "the SSE2 and portable paths differ";
  return fast;
}

// A failed decode is recorded with EXPECT, because gtest's ASSERT macros need a function returning
// void. The caller then goes on with whatever picture came back.
Bitmap MustDecode(const Bytes& file) {
  Decoded d = DecodeBoth(file);
  EXPECT_EQ(d.result, JpegResult::Success);
  return std::move(d.picture);
}

// Builds a marker segment. The length field counts its own two bytes but not the marker, so a
// two-byte body gives a length of 4 and six bytes in all. The body must stay within 65533 bytes to
// fit the 16-bit length.
Bytes Segment(int marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  Bytes s(length + 2);
  s[0] = 0xFF;
  s[1] = static_cast<std::uint8_t>(marker);
  s[2] = static_cast<std::uint8_t>(length >> 8);
  s[3] = static_cast<std::uint8_t>(length & 255);
  std::copy(body.begin(), body.end(), s.begin() + 4);
  return s;
}

// Offsets of the RSTn markers inside a scan piece.
std::vector<std::size_t> RestartMarkers(const Piece& scan) {
  std::vector<std::size_t> at;
  // Skips the marker and the scan header, whose bytes could look like a marker. For three
  // components the header length is 12, so the search starts at offset 14. In the coded data after
  // it, a 0xFF data byte is followed by 0x00, which makes 0xFF 0xD0 to 0xFF 0xD7 real restart
  // markers.
  const std::size_t header = 2 + (scan.bytes[2] << 8 | scan.bytes[3]);
  for (std::size_t i = header; i + 1 < scan.bytes.size(); ++i)
    if (scan.bytes[i] == 0xFF && scan.bytes[i + 1] >= 0xD0 && scan.bytes[i + 1] <= 0xD7)
      at.push_back(i);
  return at;
}

// Gives all three components the same factors, so nothing is subsampled but an MCU holds several
// blocks of each. With 2 and 1 an MCU covers 16x8 pixels and has two blocks per component.
JpegOptions AllFactors(int h, int v) {
  JpegOptions o = Sampling(3, h, v);
  o.h[1] = o.h[2] = h;
  o.v[1] = o.v[2] = v;
  return o;
}

// --- Pixels ---------------------------------------------------------------------------

TEST(JpegDecoder, GreyMatchesLibjpegTurboFloatIdct) {
  // 61x43 leaves partial blocks at the right and bottom edges (5 columns and 3 rows), 8x8 is
  // exactly one block, and 1x1 uses a single sample of a block.
  for (const auto& [w, h] : {std::pair{61, 43}, std::pair{8, 8}, std::pair{1, 1}}) {
    const Bytes file = EncodeJpeg(NoisyPicture(w, h), Sampling(1, 1, 1));
    const Bitmap ours = MustDecode(file);
    ASSERT_EQ(ours.Format(), PixelFormat::Bgr24);
    // Compare reports a maximum of 256 when sizes or formats differ, so this limit also checks the
    // dimensions.
    EXPECT_LE(Compare(ours, TurboDecodeFloat(file)).max, 1) << w << "x" << h;
    for (int y = 0; y < ours.Height(); ++y)
      for (int x = 0; x < ours.Width(); ++x) {
        const std::uint8_t* p = ours.Row(y) + 3 * x;
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey pixels have equal channels";
      }
  }
}

// libjpeg-turbo's float inverse DCT output is Y, Cb, Cr rounded to whole levels, so the
// comparison is made there: our colours turned back into Y, Cb, Cr (exactly, leaving out
// pixels with a clipped channel).
TEST(JpegDecoder, FullResolutionColourMatchesLibjpegTurboFloatIdct) {
  struct Case {
    const char* name;
    JpegOptions options;
    int width, height;
  };
  for (const Case& c : {Case{"4:4:4", Sampling(3, 1, 1), 53, 37},
                        Case{"4:4:4 in 16x8 MCUs", AllFactors(2, 1), 53, 37}}) {
    const Bytes file = EncodeJpeg(NoisyPicture(c.width, c.height, 7), c.options);
    const Bitmap ours = MustDecode(file);
    // The three bytes of each pixel here are Y, Cb and Cr, although the bitmap has the same layout
    // as a BGR one.
    const Bitmap ycc = TurboDecodeFloatYcc(file);
    ASSERT_EQ(ours.Width(), ycc.Width());
    int worst = 0, compared = 0;
    for (int y = 0; y < ours.Height(); ++y)
      for (int x = 0; x < ours.Width(); ++x) {
        const std::uint8_t* p = ours.Row(y) + 3 * x;
        const std::uint8_t* q = ycc.Row(y) + 3 * x;
        // A channel at 0 or 255 may have been clamped, and then the original Y, Cb and Cr cannot
        // be worked out from it.
        if (std::any_of(p, p + 3, [](int v) { return v == 0 || v == 255; })) continue;
        const double b = p[0], g = p[1], r = p[2];
        // The forward JFIF colour matrix. An equal-channel pixel of 100 turns back into Y = 100,
        // Cb = 128, Cr = 128, since the chroma weights add up to zero.
        const double back[3] = {0.299 * r + 0.587 * g + 0.114 * b,
                                -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                                0.5 * r - 0.418688 * g - 0.081312 * b + 128};
        for (int k = 0; k < 3; ++k)
          worst = std::max(worst, static_cast<int>(std::abs(RoundHalfEven(back[k]) - q[k])));
        ++compared;
      }
    // Guards against a comparison that skipped nearly everything: for 53x37, more than 980 pixels
    // must have been compared, otherwise a worst value of 0 would mean little.
    EXPECT_GT(compared, c.width * c.height / 2) << c.name;
    EXPECT_LE(worst, 1) << c.name;
    EXPECT_LE(Compare(ours, ReferenceDecode(file)).max, 1) << c.name;
  }
}

// Half-resolution chroma is upsampled inside the inverse DCT: compared with the slow
// evaluation of each block at 16 positions.
TEST(JpegDecoder, SubsampledMatchesExactUpsamplingIdct) {
  // The largest factor is 2 in both directions, so Cr with 2x2 has one sample per pixel, while Cb
  // with 1x1 has one for each 2x2 square.
  JpegOptions mixed = Sampling(3, 2, 2);  // Cb at half resolution, Cr at full
  mixed.h[2] = mixed.v[2] = 2;
  struct Case {
    const char* name;
    JpegOptions options;
    int width, height;
  };
  // 64x48 is exactly 4 by 3 MCUs of 16x16. The other subsampled sizes end inside an MCU, and 17x9
  // needs a second MCU column for a single pixel column.
  for (const Case& c : {Case{"4:2:0", Sampling(3, 2, 2), 37, 21},
                        Case{"4:2:0 whole MCUs", Sampling(3, 2, 2), 64, 48},
                        Case{"4:2:0 narrow", Sampling(3, 2, 2), 17, 9},
                        Case{"4:2:2", Sampling(3, 2, 1), 45, 30},
                        Case{"4:4:0", Sampling(3, 1, 2), 30, 45},
                        Case{"Cb half, Cr full", mixed, 35, 19},
                        Case{"4:4:4", Sampling(3, 1, 1), 29, 13}}) {
    const Bytes file = EncodeJpeg(NoisyPicture(c.width, c.height, 3), c.options);
    const Bitmap ours = MustDecode(file);
    ASSERT_EQ(ours.Width(), c.width) << c.name;
    ASSERT_EQ(ours.Height(), c.height) << c.name;
    const Difference d = Compare(ours, ReferenceDecode(file));
    EXPECT_LE(d.max, 1) << c.name;
    // A difference of one level is tolerated where float and double round apart, but it must stay
    // rare: fewer than one byte in a hundred. A small systematic error in the transform would pass
    // the limit on the maximum and be caught here.
    EXPECT_LT(d.count, static_cast<std::int64_t>(ours.SizeBytes() / 100)) << c.name;
  }
}

TEST(JpegDecoder, DecodesPhotographs) {
  const fs::path source(QUINTARO_TESTDATA_DIR);
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("quintaro-jpeg-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* name : {"chelsea.jpg", "bricks.jpg"}) {  // 4:2:0 and 4:2:2
    fs::copy_file(source / name, dir / name, fs::copy_options::overwrite_existing);
    std::ifstream in(dir / name, std::ios::binary);
    // The empty braces make a default iterator, which marks the end of the stream, so the whole
    // file is read.
    const Bytes file((std::istreambuf_iterator<char>(in)), {});
    // EXPECT lets the loop finish after a mismatch, so the directory is still removed below.
    EXPECT_LE(Compare(MustDecode(file), ReferenceDecode(file)).max, 1) << name;
  }
  fs::remove_all(dir);
}

TEST(JpegDecoder, OnePixelPictures) {
  // The one pixel comes from an 8x8 MCU in the first two cases and from a 16x16 MCU with
  // half-resolution chroma in the last.
  for (const JpegOptions& o : {Sampling(1, 1, 1), Sampling(3, 1, 1), Sampling(3, 2, 2)}) {
    const Bytes file = EncodeJpeg(NoisyPicture(1, 1, 5), o);
    const Bitmap ours = MustDecode(file);
    ASSERT_EQ(ours.Width(), 1);
    ASSERT_EQ(ours.Height(), 1);
    EXPECT_LE(Compare(ours, ReferenceDecode(file)).max, 1);
  }
}

TEST(JpegDecoder, AllZeroCoefficientsGiveMidGrey) {
  Bitmap grey(40, 24);
  // Level 128 is what the level shift subtracts, so samples become 0 and every coefficient is 0.
  // The decoder must then return exactly 128 in each byte, with no tolerance.
  Fill(grey, Rgb{128, 128, 128});
  for (const JpegOptions& o : {Sampling(1, 1, 1), Sampling(3, 2, 2)}) {
    const Bitmap ours = MustDecode(EncodeJpeg(grey, o));
    EXPECT_TRUE(std::all_of(ours.Data(), ours.Data() + ours.SizeBytes(),
                            [](std::uint8_t v) { return v == 128; }));
  }
}

// A one-component scan is not interleaved: its blocks come one by one in raster order,
// whatever sampling factors the frame gives (common after a conversion to grey).
TEST(JpegDecoder, OneComponentWithSamplingFactorsIsDecodedBlockByBlock) {
  // In such a scan one block is one MCU, so an interval of 3 puts a restart marker after every
  // third block. The 37x21 picture has 5 by 3 = 15 blocks; read as 2x2 MCUs it would need 3 by 2
  // MCUs, or 24 blocks, and run out of data.
  for (int restart : {0, 3}) {
    JpegOptions o = Sampling(1, 2, 2);
    o.restart_mcus = restart;
    const Bytes file = EncodeJpeg(NoisyPicture(37, 21, 9), o);
    const int sof = FindPiece(SplitJpeg(file), 0xC0);
    ASSERT_GE(sof, 0);
    // Byte 11 of the frame piece holds the first component's factors, horizontal in the high half
    // and vertical in the low half. Without this check the test could pass on a file with plain
    // 1x1 factors.
    ASSERT_EQ(SplitJpeg(file)[sof].bytes[11], 0x22) << "the file declares 2x2 sampling";
    EXPECT_LE(Compare(MustDecode(file), ReferenceDecode(file)).max, 1) << restart;
  }
}

// 12-bit samples come down to 8 bits by a shift of 4. The 12-bit file is the 8-bit one
// with quantisation steps 16 times larger, so its picture is the same.
TEST(JpegDecoder, TwelveBitSamplesAreShiftedToEightBits) {
  for (const JpegOptions& o : {Sampling(1, 1, 1), Sampling(3, 2, 2)}) {
    const Bytes eight = EncodeJpeg(NoisyPicture(33, 19, 4), o);
    const Bytes twelve = MakeTwelveBit(eight);
    const Bitmap ours = MustDecode(twelve);
    // The reference reads the 8-bit file, multiplies its coefficients by 16 and adds 2048 in place
    // of 128. A sample of 100 has a sum of -28, which gives -448 + 2048 = 1600, and 1600 / 16 is
    // 100 again.
    EXPECT_LE(Compare(ours, ReferenceDecode(eight, 16, true)).max, 1);
    // One level of difference is expected, because the shift cuts off where the 8-bit path rounds:
    // 100.6 becomes 101 in eight bits, but 1609.6 rounds to 1610 and shifts down to 100.
    EXPECT_LE(Compare(ours, MustDecode(eight)).max, 1);
  }
}

// --- Markers and restart intervals ------------------------------------------------------

TEST(JpegDecoder, RestartIntervalsDecodeAsWithout) {
  struct Case {
    JpegOptions options;
    int width, height;
  };
  for (const Case& c : {Case{Sampling(3, 2, 2), 77, 45}, Case{Sampling(1, 1, 1), 45, 23}}) {
    const Bitmap picture = NoisyPicture(c.width, c.height, 11);
    JpegOptions with = c.options;
    with.restart_mcus = 4;
    const Bytes plain = EncodeJpeg(picture, c.options);
    const Bytes restarts = EncodeJpeg(picture, with);
    std::vector<Piece> pieces = SplitJpeg(restarts);
    // A reference into the list, so the edits to the marker bytes below reach the file that
    // JoinJpeg builds.
    Piece& scan = pieces[FindPiece(pieces, 0xDA)];
    const std::vector<std::size_t> markers = RestartMarkers(scan);
    // With an interval of 4, the 77x45 colour picture has 5 by 3 = 15 MCUs and so markers after 4,
    // 8 and 12; the 45x23 grey one has 18 blocks and four markers.
    ASSERT_GE(markers.size(), 3u);
    const Bitmap expected = MustDecode(plain);
    EXPECT_TRUE(MustDecode(restarts) == expected);
    // Any restart number, in any order, is accepted.
    for (std::size_t i = 0; i < markers.size(); ++i)
      scan.bytes[markers[i] + 1] = static_cast<std::uint8_t>(0xD7 - (i * 3) % 8);
    // The first three markers now carry 0xD7, 0xD4 and 0xD1 in place of 0xD0, 0xD1 and 0xD2. Only
    // the number bytes were replaced, so the offsets found earlier stayed valid.
    EXPECT_TRUE(MustDecode(JoinJpeg(pieces)) == expected);
  }
}

TEST(JpegDecoder, SkipsJunkBetweenSegments) {
  const Bytes file = EncodeJpeg(NoisyPicture(24, 16), Sampling(3, 2, 2));
  const Bitmap expected = MustDecode(file);
  std::vector<Piece> pieces = SplitJpeg(file);
  // Stray bytes, a stuffed 0xFF 0x00, 0xFF before a code of 0xBF or less, fill bytes.
  const Bytes junk = {0x00, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0x01, 0xFF, 0xBF, 0x56, 0xFF, 0xFF};
  std::vector<Piece> with_junk;
  // 0xFF 0x10 looks like a marker but has a code below 0xC0, so the search for the SOI has to pass
  // over it.
  with_junk.push_back(Piece{0, {0x11, 0x22, 0xFF, 0x10}});  // in front of the SOI
  for (const Piece& p : pieces) {
    with_junk.push_back(p);
    // The junk also lands straight after the SOI and after the coded data of the scan. It ends in
    // two 0xFF bytes, which become fill bytes in front of the next piece's own 0xFF.
    if (p.marker != 0xD9) with_junk.push_back(Piece{0, junk});
  }
  with_junk.push_back(Piece{0, {0x12, 0x34}});  // after the EOI
  EXPECT_TRUE(MustDecode(JoinJpeg(with_junk)) == expected);
}

TEST(JpegDecoder, RejectsWhatItDoesNotDecode) {
  const Bitmap picture = NoisyPicture(40, 24, 2);
  const Bytes grey = EncodeJpeg(picture, Sampling(1, 1, 1));
  const Bytes colour = EncodeJpeg(picture, Sampling(3, 2, 2));
  JpegOptions restart_options = Sampling(3, 2, 2);
  restart_options.restart_mcus = 1;
  const Bytes restarts = EncodeJpeg(picture, restart_options);

  // Edits of a file's pieces.
  auto edit = [](const Bytes& file, auto change) {
    // Joining does not update length fields. A change that resizes a segment must correct the
    // length itself, unless a wrong length is the point of the case.
    std::vector<Piece> pieces = SplitJpeg(file);
    change(pieces);
    return JoinJpeg(pieces);
  };
  // The explicit reference return lets callers edit the piece in place. The marker must be
  // present, since FindPiece gives -1 otherwise, and inserting or erasing pieces invalidates the
  // reference.
  auto at = [](std::vector<Piece>& pieces, int marker) -> Piece& {
    return pieces[FindPiece(pieces, marker)];
  };
  // The bytes are taken by value, so a caller can pass the contents of a piece in the same list:
  // the copy is made before the insertion moves the pieces. Marker -1 keeps the new piece out of
  // later searches.
  auto insert_before = [](std::vector<Piece>& pieces, int marker, Bytes bytes) {
    pieces.insert(pieces.begin() + FindPiece(pieces, marker), Piece{-1, std::move(bytes)});
  };
  auto with_frame_type = [&](const Bytes& file, int type) {
    return edit(file, [&](std::vector<Piece>& p) { at(p, 0xC0).bytes[1] = static_cast<std::uint8_t>(type); });
  };
  // Offsets count from the 0xFF of the marker: 4 is the precision, 5 and 6 the height, 7 and 8 the
  // width, 12 the first component's quantisation table. Calls can be nested, as each one splits
  // its file anew.
  auto with_frame_byte = [&](const Bytes& file, int offset, int value) {
    return edit(file, [&](std::vector<Piece>& p) { at(p, 0xC0).bytes[offset] = static_cast<std::uint8_t>(value); });
  };

  JpegOptions progressive = Sampling(3, 2, 2);
  progressive.progressive = true;
  JpegOptions arithmetic = Sampling(3, 2, 2);
  arithmetic.arithmetic = true;
  JpegOptions two = Sampling(2, 1, 1);
  two.h[1] = two.v[1] = 1;
  JpegOptions four = Sampling(4, 1, 1);

  struct Case {
    const char* name;
    Bytes file;
    JpegResult expected;
  };
  // DataEnded is expected when bytes or scan data run out, which includes input with no marker at
  // all; Unsupported is expected for content the decoder refuses. Most cases change one thing in a
  // file that otherwise decodes. The short frame header, for example, loses its last three bytes
  // and its length drops from 17 to 14, while its component count still says three.
  const Case cases[] = {
      {"empty file", {}, JpegResult::DataEnded},
      {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a'}, JpegResult::DataEnded},
      {"first marker not SOI", Bytes(grey.begin() + 2, grey.end()), JpegResult::Unsupported},
      {"progressive", EncodeJpeg(picture, progressive), JpegResult::Unsupported},
      {"arithmetic coding", EncodeJpeg(picture, arithmetic), JpegResult::Unsupported},
      {"lossless", with_frame_type(grey, 0xC3), JpegResult::Unsupported},
      {"hierarchical frame", with_frame_type(grey, 0xC5), JpegResult::Unsupported},
      {"hierarchical DHP segment",
       edit(grey, [&](auto& p) { insert_before(p, 0xC0, Segment(0xDE, {8, 0, 40, 0, 24, 1, 1, 0x11, 0})); }),
       JpegResult::Unsupported},
      {"DAC segment", edit(grey, [&](auto& p) { insert_before(p, 0xDA, Segment(0xCC, {0x00, 0x10})); }),
       JpegResult::Unsupported},
      {"DNL segment", edit(grey, [&](auto& p) { insert_before(p, 0xDA, Segment(0xDC, {0, 24})); }),
       JpegResult::Unsupported},
      {"two components", EncodeJpeg(picture, two), JpegResult::Unsupported},
      {"four components", EncodeJpeg(picture, four), JpegResult::Unsupported},
      {"4:1:1 sampling", EncodeJpeg(picture, Sampling(3, 4, 1)), JpegResult::Unsupported},
      {"precision 16", with_frame_byte(grey, 4, 16), JpegResult::Unsupported},
      {"height 0 (DNL)", with_frame_byte(with_frame_byte(grey, 5, 0), 6, 0), JpegResult::Unsupported},
      {"over 2^28 pixels",
       edit(grey, [&](auto& p) { std::fill(at(p, 0xC0).bytes.begin() + 5, at(p, 0xC0).bytes.begin() + 9, 0xFF); }),
       JpegResult::Unsupported},
      {"short frame header",
       edit(colour, [&](auto& p) { Bytes& s = at(p, 0xC0).bytes; s.resize(s.size() - 3); s[3] -= 3; }),
       JpegResult::Unsupported},
      {"16-bit quantisation table cut short",
       edit(grey, [&](auto& p) { at(p, 0xDB).bytes[4] |= 0x10; }), JpegResult::Unsupported},
      {"quantisation table never defined", with_frame_byte(grey, 12, 3), JpegResult::Unsupported},
      {"Huffman table never defined",
       edit(grey, [&](auto& p) { at(p, 0xDA).bytes[6] = 0x33; }), JpegResult::Unsupported},
      {"over-subscribed Huffman code lengths",
       edit(grey, [&](auto& p) {
         // One byte for class and number, sixteen counts, then three symbols. A single bit has two
         // values, so a third one-bit code cannot exist.
         Bytes table = {0x00, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
         insert_before(p, 0xDA, Segment(0xC4, table));  // three codes of one bit
       }),
       JpegResult::Unsupported},
      {"scan before any frame",
       edit(grey, [&](auto& p) { p.erase(p.begin() + FindPiece(p, 0xC0)); }), JpegResult::Unsupported},
      {"scan of fewer components than the frame",
       edit(colour, [&](auto& p) { at(p, 0xDA).bytes[4] = 1; }), JpegResult::Unsupported},
      {"second scan",
       edit(grey, [&](auto& p) { insert_before(p, 0xD9, at(p, 0xDA).bytes); }), JpegResult::Unsupported},
      {"tables after the scan",
       edit(grey, [&](auto& p) { insert_before(p, 0xD9, at(p, 0xC4).bytes); }), JpegResult::Unsupported},
      {"tables between restart intervals",
       edit(restarts, [&](auto& p) {
         Piece& scan = at(p, 0xDA);
         // This is a copy of a table the file already uses, so its contents are valid and its
         // place in front of a restart marker is what must be refused.
         const Bytes table = at(p, 0xC4).bytes;
         const std::size_t first = RestartMarkers(scan).front();
         scan.bytes.insert(scan.bytes.begin() + static_cast<std::ptrdiff_t>(first), table.begin(), table.end());
       }),
       JpegResult::Unsupported},
      {"data ending before EOI",
       edit(colour, [&](auto& p) { p.erase(p.begin() + FindPiece(p, 0xD9)); }), JpegResult::DataEnded},
      {"data ending inside the scan",
       edit(colour, [&](auto& p) { p.pop_back(); p.back().bytes.resize(p.back().bytes.size() * 2 / 3); }),
       JpegResult::DataEnded},
      {"EOI before the last MCU",
       edit(restarts, [&](auto& p) {
         Piece& scan = at(p, 0xDA);
         // The restart interval is 1 here, so cutting at the first marker leaves one of the 3 by 2
         // = 6 MCUs, with the EOI straight after it.
         scan.bytes.resize(RestartMarkers(scan).front());
       }),
       JpegResult::DataEnded},
  };
  for (const Case& c : cases) {
    Bitmap untouched(3, 2);
    Fill(untouched, Rgb{1, 2, 3});
    // The target starts with a size and colour of its own, so a decoder that resized or partly
    // filled it before failing would be noticed. Both paths run on the same target.
    Bitmap target = untouched;
    EXPECT_EQ(DecodeJpeg(c.file.data(), c.file.size(), target), c.expected) << c.name;
    EXPECT_EQ(DecodeJpeg(c.file.data(), c.file.size(), target, JpegCodePath::Portable), c.expected)
        << c.name;
    EXPECT_TRUE(target == untouched) << c.name << ": the target must stay as it was";
    EXPECT_FALSE(DecodeJpegToBitmap(c.file.data(), c.file.size())) << c.name;
  }
  EXPECT_FALSE(DecodeJpegToBitmap(nullptr, 0));
}

// --- Damaged data -------------------------------------------------------------------------

TEST(JpegDecoder, EveryTruncationGivesNoPicture) {
  JpegOptions o = Sampling(3, 2, 2);
  o.restart_mcus = 1;
  const Bytes file = EncodeJpeg(NoisyPicture(24, 16, 8), o);
  // Shows that the whole file decodes, so the failures below come from the cut. The longest cut
  // lacks just the last byte of the EOI and must still fail.
  ASSERT_TRUE(DecodeJpegToBitmap(file.data(), file.size()));
  for (std::size_t n = 0; n < file.size(); ++n) {
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    const Decoded d = DecodeBoth(cut);
    ASSERT_NE(d.result, JpegResult::Success) << "cut at " << n;
  }
}

// Decodes 4500 damaged files, 1500 from each seed file. Most outcomes are not known beforehand, so
// the check is that every decode returns and that both paths agree on result and pixels.
TEST(JpegDecoder, RandomByteChangesNeverCrash) {
  JpegOptions restart = Sampling(3, 2, 1);
  restart.restart_mcus = 2;
  const Bytes seeds[] = {EncodeJpeg(NoisyPicture(24, 16, 1), Sampling(3, 2, 2)),
                         EncodeJpeg(NoisyPicture(19, 11, 2), Sampling(1, 1, 1)),
                         EncodeJpeg(NoisyPicture(33, 17, 3), restart)};
  // A fixed start value gives the same damaged files on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat after short periods, so the lowest eight are
    // dropped.
    return state >> 8;
  };
  int decoded = 0;
  for (const Bytes& seed : seeds) {
    for (int round = 0; round < 1500; ++round) {
      Bytes file = seed;
      const int changes = 1 + static_cast<int>(next() % 4);
      for (int i = 0; i < changes; ++i) {
        const std::size_t at = next() % file.size();
        // About one change in three flips a single bit, which leaves most of a header or code
        // intact; the others store a random byte.
        file[at] = next() % 3 == 0 ? static_cast<std::uint8_t>(file[at] ^ (1u << (next() % 8)))
                                   : static_cast<std::uint8_t>(next());
      }
      decoded += DecodeBoth(file).result == JpegResult::Success;
    }
  }
  // Without this, a decoder that refused every changed file would pass.
  EXPECT_GT(decoded, 0) << "some changes only touch pixels";
}

}  // namespace
}  // namespace quintaro
