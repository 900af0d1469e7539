#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "platform/bitmap.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/jpeg_restart_segments.h"
#include "platform/codecs/jpeg_row_segments.h"
#include "platform/codecs/libjpeg_decoder.h"
#include "jpeg_restarts.h"

namespace quintaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// How a fixture is compressed.
struct Layout {
  const char* name;
  int components;     // 1 grey, 3 colour, 4 CMYK
  int h, v;           // sampling of the first component (the others 1x1)
  bool rgb = false;   // colour stored as RGB, not YCbCr
  int restartRows = 0;
  int quality = 90;
  bool progressive = false;
  bool arithmetic = false;
  bool scanPerComponent = false;
};

struct Failure {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void JumpOut(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Failure*>(cinfo->err)->jump, 1); }

// libjpeg reports errors by longjmp: nothing with a destructor lives in this frame.
bool Compress(jpeg_compress_struct* c, Failure* err, const Layout* l, int width, int height,
              JSAMPARRAY rows, unsigned char** out, unsigned long* size, jpeg_scan_info* scans) {
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(c);
  jpeg_mem_dest(c, out, size);
  c->image_width = static_cast<JDIMENSION>(width);
  c->image_height = static_cast<JDIMENSION>(height);
  c->input_components = l->components;
  c->in_color_space = l->components == 1 ? JCS_GRAYSCALE : l->components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(c);
  if (l->rgb) jpeg_set_colorspace(c, JCS_RGB);
  jpeg_set_quality(c, l->quality, TRUE);
  c->comp_info[0].h_samp_factor = l->h;
  c->comp_info[0].v_samp_factor = l->v;
  c->restart_in_rows = l->restartRows;
  c->arith_code = l->arithmetic ? TRUE : FALSE;
  if (l->progressive) jpeg_simple_progression(c);
  if (l->scanPerComponent) {
    for (int i = 0; i < l->components; ++i) {
      scans[i] = jpeg_scan_info{};
      scans[i].comps_in_scan = 1;
      scans[i].component_index[0] = i;
      scans[i].Se = 63;
    }
    c->scan_info = scans;
    c->num_scans = l->components;
  }
  jpeg_start_compress(c, TRUE);
  jpeg_write_scanlines(c, rows, static_cast<JDIMENSION>(height));
  jpeg_finish_compress(c);
  return true;
}

// A picture with edges, gradients and noise, so every block has coefficients to code.
Bytes MakeJpeg(const Layout& l, int width, int height) {
  std::vector<JSAMPLE> samples(static_cast<std::size_t>(width) * height * l.components);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < l.components; ++c) {
        state = state * 1664525u + 1013904223u;
        const int edge = ((x / 13 + y / 7) & 1) * 60;
        const int value = (x * 3 + y * (c + 1) * 2) % 180 + edge + static_cast<int>(state >> 28);
        samples[(static_cast<std::size_t>(y) * width + x) * l.components + c] = static_cast<JSAMPLE>(value & 0xFF);
      }
  std::vector<JSAMPROW> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = samples.data() + static_cast<std::size_t>(y) * width * l.components;
  jpeg_compress_struct c{};
  Failure err{};
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpOut;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_scan_info scans[4];
  const bool ok = Compress(&c, &err, &l, width, height, rows.data(), &out, &size, scans);
  jpeg_destroy_compress(&c);
  Bytes bytes(out, out + (ok ? size : 0));
  std::free(out);
  if (!ok) ADD_FAILURE() << "libjpeg could not write " << l.name;
  return bytes;
}

ByteSpan Span(const Bytes& b) { return ByteSpan(b.data(), b.size()); }

bool SameBytes(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.Width()) * a.Channels()) != 0) return false;
  return true;
}

// The decompressors a full-size decode of `file` would be split over when `asked` for.
int SessionsFor(const Bytes& file, int asked) {
  const libjpeg::DecoderPtr d = libjpeg::NewDecoder();
  const bool opened = libjpeg::ReadHeader(d.get(), file.data(), file.size());
  // The output colour space the header chose: the split's choice does not depend on it.
  if (!opened || !libjpeg::ComputeOutput(d.get(), d->cinfo.out_color_space, 8)) {
    ADD_FAILURE() << "libjpeg could not read the header: " << d->err.message;
    return 0;
  }
  return JpegDecodeSessions(d->cinfo, asked);
}

// The layouts the split is built for, at odd sizes (not whole iMCU rows or columns), with
// and without restart markers, at a low and a high quality.
std::vector<Layout> SplitLayouts() {
  const Layout kinds[] = {{"4:4:4", 3, 1, 1}, {"4:2:2", 3, 2, 1}, {"4:2:0", 3, 2, 2},
                          {"4:4:0", 3, 1, 2}, {"grey", 1, 1, 1},  {"rgb", 3, 1, 1, true}};
  std::vector<Layout> all;
  for (const Layout& kind : kinds)
    for (const int restartRows : {0, 1})
      for (const int quality : {50, 95}) {
        Layout l = kind;
        l.restartRows = restartRows;
        l.quality = quality;
        all.push_back(l);
      }
  return all;
}

std::string Describe(const Layout& l) {
  return std::string(l.name) + (l.restartRows ? " restarts" : "") + " q" + std::to_string(l.quality);
}

// Every iMCU row decoded by a decompressor of its own, skipping all above it, gives the
// bytes of one decompressor; so does the threaded split with more decompressors than pay.
TEST(JpegRowSegments, EverySegmentStartGivesTheBytesOfOneDecode) {
  constexpr int kWidth = 203, kHeight = 157;
  for (const Layout& l : SplitLayouts()) {
    SCOPED_TRACE(Describe(l));
    const Bytes file = MakeJpeg(l, kWidth, kHeight);
    const Bitmap plain = DecodeJpegWithSessions(Span(file), "plain", 1);
    ASSERT_EQ(plain.Height(), kHeight);

    Bitmap pieces = Bitmap::Uninitialized(kWidth, kHeight, plain.Format());
    const int step = 8 * l.v;
    const JpegRowsTarget target{Span(file), l.components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR, l.components,
                                pieces.Data(), pieces.Stride(), kHeight, step};
    for (int first = 0; first < kHeight; first += step)
      ASSERT_TRUE(DecodeJpegRowRange(target, first, std::min(kHeight, first + step))) << "row " << first;
    EXPECT_TRUE(SameBytes(pieces, plain));

    ASSERT_EQ(SessionsFor(file, 5), 5);
    for (const int sessions : {2, 5})
      EXPECT_TRUE(SameBytes(DecodeJpegWithSessions(Span(file), "split", sessions), plain)) << sessions;
  }
}

// What the split is not built for keeps one decompressor, and its decode stays as it was.
TEST(JpegRowSegments, UnusualFilesKeepOneDecompressor) {
  const Layout unusual[] = {{"progressive", 3, 2, 2, false, 0, 90, true},
                            {"arithmetic", 3, 2, 2, false, 0, 90, false, true},
                            {"scan per component", 3, 2, 2, false, 0, 90, false, false, true},
                            {"cmyk", 4, 1, 1}};
  for (const Layout& l : unusual) {
    SCOPED_TRACE(l.name);
    const Bytes file = MakeJpeg(l, 203, 157);
    EXPECT_EQ(SessionsFor(file, 4), 1);
    EXPECT_TRUE(SameBytes(DecodeJpegWithSessions(Span(file), "split", 4),
                          DecodeJpegWithSessions(Span(file), "plain", 1)));
  }
}

// The file decoded over four decompressors is accepted or refused, with the same message and
// the same bytes, as by one.
void ExpectTheResultOfOneDecode(const Bytes& file) {
  std::string plainResult, splitResult;
  Bitmap plain, split;
  try {
    plain = DecodeJpegWithSessions(Span(file), "name", 1);
  } catch (const ImageError& e) {
    plainResult = e.what();
  }
  try {
    split = DecodeJpegWithSessions(Span(file), "name", 4);
  } catch (const ImageError& e) {
    splitResult = e.what();
  }
  EXPECT_EQ(splitResult, plainResult);
  EXPECT_TRUE(SameBytes(split, plain));
}

// The restart rows of a file as a decode finds them; nothing when it finds none.
std::optional<JpegRestartRows> RestartRowsOf(const Bytes& file) { return testing_support::RestartRowsOf(Span(file)); }

// A file with a restart marker before every iMCU row decodes in parts, each from a marker
// with a row of context either side, to the bytes of one decompressor, however it is parted.
TEST(JpegRestartParts, EveryPartingGivesTheBytesOfOneDecode) {
  constexpr int kWidth = 203, kHeight = 413;
  for (Layout l : SplitLayouts()) {
    if (l.restartRows == 0) continue;
    SCOPED_TRACE(Describe(l));
    const Bytes file = MakeJpeg(l, kWidth, kHeight);
    const Bitmap plain = DecodeJpegWithSessions(Span(file), "plain", 1);
    const std::optional<JpegRestartRows> rows = RestartRowsOf(file);
    ASSERT_TRUE(rows);
    const int step = l.components == 1 ? 8 : 8 * l.v;
    ASSERT_EQ(static_cast<int>(rows->rowStarts.size()), (kHeight + step - 1) / step);
    for (const int parts : {2, 3, 4, 7, 100}) {
      Bitmap parted = Bitmap::Uninitialized(kWidth, kHeight, plain.Format());
      const JpegRowsTarget target{Span(file), l.components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR, l.components,
                                  parted.Data(), parted.Stride(), kHeight, step};
      ASSERT_TRUE(DecodeJpegAtRestarts(target, *rows, parts)) << parts;
      EXPECT_TRUE(SameBytes(parted, plain)) << parts << " parts";
    }
  }
  // As our own copies are written: striped, with restarts, and split when decoded.
  Bitmap picture(1000, 700);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width() * 3; ++x) picture.Row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13) ^ (x * y));
  const std::string path = ::testing::TempDir() + "/restart_copy.jpg";
  EncodeJpeg(picture, path, 95, {}, path, 4, true);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  Bytes copy;
  for (int c; (c = std::fgetc(f)) != EOF;) copy.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  ASSERT_TRUE(RestartRowsOf(copy));
  EXPECT_TRUE(SameBytes(DecodeJpegWithSessions(Span(copy), "split", 6), DecodeJpegWithSessions(Span(copy), "plain", 1)));
}

// Restarts that are not one before every row, or not numbered in turn, leave the file to
// the other decodes, whose result is one decompressor's.
TEST(JpegRestartParts, OtherRestartsAreNotParted) {
  const Bytes none = MakeJpeg({"4:2:0", 3, 2, 2}, 203, 413);
  const Bytes everyOther = MakeJpeg({"4:2:0", 3, 2, 2, false, 2}, 203, 413);
  Bytes outOfTurn = MakeJpeg({"4:2:0", 3, 2, 2, false, 1}, 203, 413);
  const std::optional<JpegRestartRows> rows = RestartRowsOf(outOfTurn);
  ASSERT_TRUE(rows);
  outOfTurn[rows->rowStarts[5] - 1] = JPEG_RST0 + 7;  // the fifth marker named as the eighth
  for (const Bytes* file : {&none, &everyOther, static_cast<const Bytes*>(&outOfTurn)}) {
    EXPECT_FALSE(RestartRowsOf(*file));
    ExpectTheResultOfOneDecode(*file);
  }
}

// Parts are near even, and each decode starts after a multiple of eight markers.
TEST(JpegRestartParts, PartsStartOneRowAfterAnEighthMarker) {
  for (const auto& [rows, parts] : {std::pair{250, 8}, {250, 3}, {10, 5}, {2, 4}, {400, 100}}) {
    const std::vector<int> starts = RestartPartStarts(rows, parts);
    int previous = 0;
    for (const int start : starts) {
      EXPECT_EQ(start % 8, 1) << rows << "/" << parts;
      EXPECT_GT(start, previous);
      EXPECT_LT(start, rows);
      previous = start;
    }
    if (rows / parts >= 16) {
      EXPECT_EQ(static_cast<int>(starts.size()), parts - 1);
      for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i], static_cast<double>(rows) * static_cast<double>(i + 1) / parts, 4.5);
    }
  }
}

// A damaged file is accepted or refused, with the same message, as by one decompressor.
TEST(JpegRowSegments, DamagedFilesGiveTheResultOfOneDecode) {
  for (const int restartRows : {0, 1}) {
  SCOPED_TRACE(restartRows ? "restarts" : "no restarts");
  const Bytes good = MakeJpeg({"4:2:0", 3, 2, 2, false, restartRows}, 203, 157);
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes corrupt = good;
  for (std::size_t i = good.size() / 3; i < good.size() / 3 + 40; ++i) corrupt[i] = static_cast<std::uint8_t>(i * 37);
  Bytes noEnd(good.begin(), good.end() - 2);  // every row there, the end marker missing
  Bytes junkAfterRows = noEnd;
  junkAfterRows.insert(junkAfterRows.end(), {0x12, 0x34, 0xFF, 0xD9});

  for (const Bytes* file : {&truncated, &corrupt, &noEnd, &junkAfterRows}) {
    ExpectTheResultOfOneDecode(*file);
  }
  // The damage is noticed by the segments and parts themselves, not only by the plain
  // decode after.
  for (const Bytes* file : {&truncated, &corrupt}) {
    Bitmap target = Bitmap::Uninitialized(203, 157);
    const JpegRowsTarget rows{Span(*file), JCS_EXT_BGR, 3, target.Data(), target.Stride(), 157, 16};
    EXPECT_FALSE(DecodeJpegRowRange(rows, 144, 157));
    if (const std::optional<JpegRestartRows> restarts = RestartRowsOf(*file))
      EXPECT_FALSE(DecodeJpegAtRestarts(rows, *restarts, 3));
    else
      EXPECT_TRUE(restartRows == 0 || file == &truncated);  // a truncated file has rows missing
  }
  }
}

// Segments start on iMCU rows and shrink downwards, as later ones skip more.
TEST(JpegRowSegments, PlannedSegmentsShrinkDownwards) {
  for (const int sessions : {2, 3, 5}) {
    const std::vector<int> starts = PlannedSegmentStarts(4000, 16, sessions, 0.7);
    ASSERT_EQ(static_cast<int>(starts.size()), sessions - 1);
    int previousStart = 0, previousSize = 1 << 30;
    for (std::size_t i = 0; i <= starts.size(); ++i) {
      const int start = i == 0 ? 0 : starts[i - 1];
      const int end = i == starts.size() ? 4000 : starts[i];
      EXPECT_EQ(start % 16, 0);
      EXPECT_LT(end - start, previousSize) << sessions << " sessions, segment " << i;
      EXPECT_GE(start, previousStart);
      previousStart = start;
      previousSize = end - start;
    }
  }
}

}  // namespace
}  // namespace quintaro
