/*
 * Turns JPEG data in memory into a Bgr24 bitmap by walking its markers. DecodeJpeg picks an
 * interval decoder, allocates a WorkArea and starts Decoder::Run, a state machine that copies the
 * frame, quantisation and Huffman segments into that area, lets the scan header combine them into
 * a Scan, and then decodes one restart interval per turn. The Scan points at Huffman tables and
 * the picture inside the same WorkArea, so the area has to stay in place until decoding ends.
 * Tables and frame must come before the scan header, which refuses the data otherwise.
 */
#include "engine/jpeg/jpeg_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/jpeg/jpeg_huffman.h"
#include "engine/jpeg/jpeg_idct.h"
#include "engine/jpeg/jpeg_scan.h"

namespace quintaro {
namespace {

using jpeg::BuildHuffmanTable;
using jpeg::HuffmanTable;
using jpeg::IntervalDecoder;
using jpeg::IntervalResult;
using jpeg::Scan;
using jpeg::ScanComponent;

enum Marker : int {
  kSof0 = 0xC0,
  kSof1 = 0xC1,
  kDht = 0xC4,
  kRst0 = 0xD0,  // every RSTn
  kSoi = 0xD8,
  kEoi = 0xD9,
  kSos = 0xDA,
  kDqt = 0xDB,
  kDri = 0xDD,
  kApp0 = 0xE0,  // every APPn, JPGn and COM
};

struct FrameComponent {
  int h = 1, v = 1;
  int quant = 0;
};

// ReadFrame fills a local copy and stores it only after its checks, so `present` implies non-zero
// dimensions, one or three components and sampling factors from 1 to 4.
struct Frame {
  bool present = false;
  int precision = 8;
  int width = 0, height = 0;
  int count = 0;
  int hmax = 1, vmax = 1;
  FrameComponent components[3];
};

struct QuantTable {
  bool defined = false;
  std::uint16_t value[64] = {};  // natural order
};

// Everything one decode needs, allocated once per call.
struct WorkArea {
  Frame frame;
  QuantTable quant[4];
  HuffmanTable dc[4], ac[4];
  int restart_interval = 0;
  Scan scan;
  // Empty until ReadScanHeader allocates it. Success comes only from the kInScan state, which
  // follows a good scan header, so DecodeJpeg may dereference it then.
  std::optional<Bitmap> picture;
};

// Bounds-checked reading of one segment's body.
struct Body {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool Has(std::size_t n) const { return static_cast<std::size_t>(end - p) >= n; }
  bool Empty() const { return p >= end; }
  // Byte and Word do not check the end themselves: the caller must first have asked Has, or Empty
  // for a single byte.
  int Byte() { return *p++; }
  int Word() {
    const int v = p[0] << 8 | p[1];
    p += 2;
    return v;
  }
};

class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size, IntervalDecoder decode_interval,
          WorkArea& area)
      : pos_(data), end_(data + size), decode_interval_(decode_interval), a_(area) {}

  JpegResult Run() {
    enum { kStart, kHeader, kInScan } state = kStart;
    for (;;) {
      int marker = NextMarker();
      if (marker < 0) return JpegResult::DataEnded;
      if (marker >= kApp0) marker = kApp0;
      if (marker >= kRst0 && marker <= kRst0 + 7) marker = kRst0;
      JpegResult r = JpegResult::Success;  // go on
      switch (state) {
        case kStart:
          if (marker != kSoi) return JpegResult::Unsupported;
          state = kHeader;
          break;
        case kHeader:
          switch (marker) {
            case kSof0:
            case kSof1: r = ReadFrame(); break;
            case kDqt: r = ReadQuantTables(); break;
            case kDht: r = ReadHuffmanTables(); break;
            case kDri: r = ReadRestartInterval(); break;
            case kApp0: r = SkipSegment(); break;
            case kSos:
              r = ReadScanHeader();
              // Entropy-coded data follows the scan header with no marker in between, so the first
              // interval is decoded here; later ones start at a restart marker.
              if (r == JpegResult::Success) r = DecodeInterval();
              state = kInScan;
              break;
            default: return JpegResult::Unsupported;
          }
          break;
        case kInScan:
          if (marker == kRst0) {
            // DC values are coded as differences, and after a restart marker the first difference
            // counts from 0 again.
            for (ScanComponent& c : a_.scan.components) c.predictor = 0;
            r = DecodeInterval();
          } else if (marker == kEoi) {
            // An EOI before the last MCU would leave part of the picture undecoded.
            return a_.scan.next_mcu == a_.scan.mcu_count ? JpegResult::Success
                                                         : JpegResult::DataEnded;
          } else {
            // Once the scan has begun, tables are refused too: the Scan holds pointers to the
            // Huffman tables, and a DHT read now would change them under it.
            return JpegResult::Unsupported;
          }
          break;
      }
      if (r != JpegResult::Success) return r;
    }
  }

 private:
  // The code of the next marker, or -1 at the end of the data. Bytes that do not form
  // a marker (junk, fill bytes, 0xFF followed by 0xBF or less) are passed over.
  int NextMarker() {
    for (;;) {
      const void* ff = std::memchr(pos_, 0xFF, static_cast<std::size_t>(end_ - pos_));
      if (ff == nullptr) {
        pos_ = end_;
        return -1;
      }
      pos_ = static_cast<const std::uint8_t*>(ff);
      while (pos_ < end_ && *pos_ == 0xFF) ++pos_;
      if (pos_ >= end_) return -1;
      const int code = *pos_++;
      // A stuffed 0xFF 0x00 left over from entropy data arrives here as code 0, already stepped
      // over, and the search resumes behind it. 0xFF 0xFF 0xD9 gives 0xD9, since the loop above
      // takes a run of 0xFF as one prefix.
      if (code > 0xBF) return code;
    }
  }

  // The body of the segment at pos_, which then moves past it.
  JpegResult OpenSegment(Body& body) {
    if (end_ - pos_ < 2) return JpegResult::DataEnded;
    // The length counts its own two bytes: 67 means a body of 65, one 8-bit quantisation table
    // with its kind byte. Less than 2 would put the body's end before its start.
    const int length = pos_[0] << 8 | pos_[1];
    if (length < 2) return JpegResult::Unsupported;
    if (end_ - pos_ < length) return JpegResult::DataEnded;
    body = Body{pos_ + 2, pos_ + length};
    pos_ += length;
    return JpegResult::Success;
  }

  JpegResult SkipSegment() {
    Body body{};
    return OpenSegment(body);
  }

  JpegResult ReadFrame() {
    Body b{};
    if (JpegResult r = OpenSegment(b); r != JpegResult::Success) return r;
    Frame f;
    if (!b.Has(6)) return JpegResult::Unsupported;
    f.precision = b.Byte();
    f.height = b.Word();  // 0 would be a height given later by DNL: not supported
    f.width = b.Word();
    f.count = b.Byte();
    if (f.precision != 8 && f.precision != 12) return JpegResult::Unsupported;
    if (f.width == 0 || f.height == 0) return JpegResult::Unsupported;
    if (f.count != 1 && f.count != 3) return JpegResult::Unsupported;
    if (!b.Has(3 * static_cast<std::size_t>(f.count))) return JpegResult::Unsupported;
    for (int i = 0; i < f.count; ++i) {
      FrameComponent& c = f.components[i];
      b.Byte();  // identifier: components are taken in frame order
      const int factors = b.Byte();
      c.h = factors >> 4;
      c.v = factors & 15;
      c.quant = b.Byte() & 3;
      if (c.h == 0 || c.v == 0) return JpegResult::Unsupported;
      f.hmax = std::max(f.hmax, c.h);
      f.vmax = std::max(f.vmax, c.v);
    }
    if (f.hmax > 4 || f.vmax > 4) return JpegResult::Unsupported;
    // A second pass, because hmax and vmax are final only after the first. With hmax 2, h may be 2
    // or 1; with hmax 4, h 1 would need a factor of 4 and is refused; with hmax 3, h 2 does not
    // divide evenly.
    for (int i = 0; i < f.count; ++i) {
      const FrameComponent& c = f.components[i];
      if (f.hmax % c.h != 0 || f.vmax % c.v != 0) return JpegResult::Unsupported;
      if (f.hmax / c.h > 2 || f.vmax / c.v > 2) return JpegResult::Unsupported;
    }
    // Multiplied in 64 bits: two 16-bit sides can reach 65535 * 65535, which overflows a 32-bit
    // int.
    if (static_cast<std::int64_t>(f.width) * f.height > kMaxPixels)
      return JpegResult::Unsupported;
    if (f.count == 1) {
      // A one-component scan is not interleaved: its MCU is one block, in raster order,
      // whatever sampling factors the frame gives.
      f.components[0].h = f.components[0].v = 1;
      f.hmax = f.vmax = 1;
    }
    f.present = true;
    a_.frame = f;
    return JpegResult::Success;
  }

  JpegResult ReadQuantTables() {
    Body b{};
    if (JpegResult r = OpenSegment(b); r != JpegResult::Success) return r;
    // A segment may carry several tables back to back. A repeated table number overwrites the
    // earlier one, and the scan uses what is stored when its header arrives.
    while (!b.Empty()) {
      const int kind = b.Byte();
      const bool sixteen_bit = (kind >> 4) & 1;
      QuantTable& t = a_.quant[kind & 3];
      if (!b.Has(sixteen_bit ? 128 : 64)) return JpegResult::Unsupported;
      for (int k = 0; k < 64; ++k)
        t.value[jpeg::kZigzagToNatural[k]] =
            static_cast<std::uint16_t>(sixteen_bit ? b.Word() : b.Byte());
      t.defined = true;
    }
    return JpegResult::Success;
  }

  JpegResult ReadHuffmanTables() {
    Body b{};
    if (JpegResult r = OpenSegment(b); r != JpegResult::Success) return r;
    while (!b.Empty()) {
      if (!b.Has(17)) return JpegResult::Unsupported;
      const int kind = b.Byte();
      const bool ac = (kind >> 4) & 1;
      std::uint8_t counts[16];
      int total = 0;
      for (std::uint8_t& n : counts) {
        n = static_cast<std::uint8_t>(b.Byte());
        total += n;
      }
      if (total > 256 || !b.Has(static_cast<std::size_t>(total))) return JpegResult::Unsupported;
      HuffmanTable& t = ac ? a_.ac[kind & 3] : a_.dc[kind & 3];
      if (!BuildHuffmanTable(counts, b.p, total, ac, t)) return JpegResult::Unsupported;
      b.p += total;
    }
    return JpegResult::Success;
  }

  JpegResult ReadRestartInterval() {
    Body b{};
    if (JpegResult r = OpenSegment(b); r != JpegResult::Success) return r;
    if (!b.Has(2)) return JpegResult::Unsupported;
    a_.restart_interval = b.Word();
    return JpegResult::Success;
  }

  JpegResult ReadScanHeader() {
    Body b{};
    if (JpegResult r = OpenSegment(b); r != JpegResult::Success) return r;
    const Frame& f = a_.frame;
    if (!f.present || !b.Has(1)) return JpegResult::Unsupported;
    const int count = b.Byte();
    // The one scan must hold as many components as the frame, so a colour file with a separate
    // scan per component fails here. Each component takes two bytes, and three more follow the
    // list.
    if (count != f.count || !b.Has(2 * static_cast<std::size_t>(count) + 3))
      return JpegResult::Unsupported;
    Scan& s = a_.scan;
    s.component_count = count;
    for (int i = 0; i < count; ++i) {
      b.Byte();  // identifier: components are taken in frame order
      const int tables = b.Byte();
      const HuffmanTable& dc = a_.dc[(tables >> 4) & 3];
      const HuffmanTable& ac = a_.ac[tables & 3];
      const FrameComponent& fc = f.components[i];
      const QuantTable& q = a_.quant[fc.quant];
      if (!dc.defined || !ac.defined || !q.defined) return JpegResult::Unsupported;
      ScanComponent& c = s.components[i];
      c.dc = &dc;
      c.ac = &ac;
      c.blocks_h = fc.h;
      c.blocks_v = fc.v;
      c.upsample_h = f.hmax / fc.h;
      c.upsample_v = f.vmax / fc.v;
      c.predictor = 0;
      // Dequantisation, the IDCT's column (p % 8) and row (p / 8) prescale and the division by 8
      // are folded into one factor per coefficient. This relies on the table being in natural
      // order.
      for (int p = 0; p < 64; ++p)
        c.quant[p] = static_cast<float>(q.value[p] * jpeg::IdctPrescale(p % 8) *
                                        jpeg::IdctPrescale(p / 8) / 8.0);
    }
    // Spectral selection and successive approximation (3 bytes) are not used.
    s.mcu_width = 8 * f.hmax;
    s.mcu_height = 8 * f.vmax;
    // Rounded up so that partly covered MCUs count: a width of 100 with 16-pixel MCUs gives 115 /
    // 16 = 7 per row, covering 112 pixels.
    s.mcus_per_row = (f.width + s.mcu_width - 1) / s.mcu_width;
    const int mcu_rows = (f.height + s.mcu_height - 1) / s.mcu_height;
    s.mcu_count = static_cast<std::int64_t>(s.mcus_per_row) * mcu_rows;
    s.next_mcu = 0;
    s.restart_interval = a_.restart_interval;
    s.twelve_bit = f.precision == 12;
    // Half the sample range, 4096 / 2 or 256 / 2: JPEG samples are centred on zero before the
    // transform, and this offset brings them back.
    s.sample_offset = s.twelve_bit ? 2048.0f : 128.0f;
    s.strip_stride = jpeg::StripStride(s.mcus_per_row, s.mcu_width);
    try {
      // The pixels start out uninitialised, so Run must not report Success before next_mcu has
      // reached mcu_count.
      a_.picture = Bitmap::Uninitialized(f.width, f.height, PixelFormat::Bgr24);
      s.strip = PixelBuffer(s.strip_stride * static_cast<std::size_t>(s.mcu_height));
    } catch (const std::bad_alloc&) {
      return JpegResult::OutOfMemory;
    }
    s.picture = &*a_.picture;
    return JpegResult::Success;
  }

  // Decodes MCUs from pos_ up to the end of the restart interval (or of the scan); the
  // marker search then goes on where the bit reader stopped.
  JpegResult DecodeInterval() {
    Scan& s = a_.scan;
    s.reader.Start(pos_, end_);
    const IntervalResult r = decode_interval_(s);
    pos_ = s.reader.Position();
    switch (r) {
      case IntervalResult::Done: return JpegResult::Success;
      case IntervalResult::DataEnded: return JpegResult::DataEnded;
      case IntervalResult::BadData: break;
    }
    return JpegResult::Unsupported;
  }

  const std::uint8_t* pos_;
  const std::uint8_t* const end_;
  const IntervalDecoder decode_interval_;
  WorkArea& a_;
};

}  // namespace

JpegResult DecodeJpeg(const std::uint8_t* data, std::size_t size, Bitmap& picture,
                      JpegCodePath path) {
  if (data == nullptr || size == 0) return JpegResult::DataEnded;
  const IntervalDecoder decode_interval = path == JpegCodePath::Fastest && jpeg::HaveSse2()
                                              ? jpeg::DecodeIntervalSse2
                                              : jpeg::DecodeIntervalPortable;
  try {
    // On the heap because of its size: each of the eight Huffman tables has 6 KB of lookup entries
    // alone.
    auto area = std::make_unique<WorkArea>();
    const JpegResult r = Decoder(data, size, decode_interval, *area).Run();
    // The caller's bitmap is assigned only here, so a failure at an earlier point leaves it as it
    // was.
    if (r == JpegResult::Success) picture = std::move(*area->picture);
    return r;
  } catch (const std::bad_alloc&) {
    return JpegResult::OutOfMemory;
  } catch (...) {
    return JpegResult::Unsupported;
  }
}

std::optional<Bitmap> DecodeJpegToBitmap(const std::uint8_t* data, std::size_t size,
                                         JpegCodePath path) {
  // All failures, running out of memory included, become nullopt; a caller that needs the reason
  // has to use DecodeJpeg.
  Bitmap picture;
  if (DecodeJpeg(data, size, picture, path) != JpegResult::Success) return std::nullopt;
  return picture;
}

}  // namespace quintaro
