#include "platform/codecs/jpeg_scan_coder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpegint.h>  // the entropy encoder's hooks, where the coded scan is handed over

#include "platform/band_runner.h"

namespace quintaro {

namespace {

// The position in a block (rows of 8) of the n-th coefficient in coding order.
constexpr std::array<std::uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A Huffman table as codes: size 0 marks a symbol the table has no code for.
struct Codes {
  std::uint32_t code[256] = {};
  std::uint8_t size[256] = {};
};

// The canonical codes of a table: codes of one length count up, and each longer length
// starts at the next code shifted left.
bool CodesOf(const JHUFF_TBL* table, Codes& codes) {
  if (table == nullptr) return false;
  std::uint32_t code = 0;
  int symbol = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < table->bits[length]; ++i, ++symbol, ++code) {
      if (symbol >= 256) return false;
      const int value = table->huffval[symbol];
      codes.code[value] = code;
      codes.size[value] = static_cast<std::uint8_t>(length);
    }
    code <<= 1;
  }
  return true;
}

// A stripe's bits MSB first, without byte stuffing: whole 32-bit words in `bytes`, the rest
// in `pending`. With restart markers, where each goes: at a byte of the bits, with its code.
struct BitSink {
  std::vector<std::uint8_t> bytes;
  std::uint64_t pending = 0;
  int pendingBits = 0;
  std::vector<std::pair<std::size_t, std::uint8_t>> markers;
};

// Writes bits into room made beforehand: a word at a time, the rest kept in `pending`. It lives
// in locals while a stripe is coded, so its fields stay in registers.
struct BitWriter {
  std::uint8_t* at;
  std::uint64_t pending = 0;
  int pendingBits = 0;

  // Fills the last byte with 1 bits, as a coder does before a marker and at the scan's end.
  void PadToByte() {
    const int pad = (8 - pendingBits % 8) % 8;
    if (pad > 0) Put((1u << pad) - 1, pad);
  }
  std::size_t BytesFrom(const std::uint8_t* start) const {
    return static_cast<std::size_t>(at - start) + static_cast<std::size_t>(pendingBits / 8);
  }

  // At most 32 bits, `value` below 2^size.
  void Put(std::uint32_t value, int size) {
    pending = (pending << size) | value;
    pendingBits += size;
    if (pendingBits >= 32) {
      pendingBits -= 32;
      const std::uint32_t bigEndian = __builtin_bswap32(static_cast<std::uint32_t>(pending >> pendingBits));
      std::memcpy(at, &bigEndian, 4);
      at += 4;
    }
  }
};

// The most one MCU can take: ten blocks, each a DC code and value (27 bits) and 63 AC codes
// and values (26 bits each), with room to spare.
constexpr std::size_t kMcuRoom = 10 * 64 * 4;

int BitLength(unsigned value) { return value == 0 ? 0 : 32 - __builtin_clz(value); }

// One block: the difference to the last DC value, then the AC values as runs of zeros. The
// AC values are taken in coding order with a bit for each that is not zero, so the runs are
// counted from the bits and not value by value. A code and the value after it go out as one.
bool CodeBlock(BitWriter& out, const JCOEF* block, int& lastDc, const Codes& dc, const Codes& ac) {
  const int diff = block[0] - lastDc;
  lastDc = block[0];
  // A negative value is sent as its one's complement in `bits` bits.
  unsigned magnitude = static_cast<unsigned>(diff < 0 ? -diff : diff);
  int bits = BitLength(magnitude);
  if (bits > 11 || dc.size[bits] == 0) return false;
  out.Put((dc.code[bits] << bits) | (static_cast<unsigned>(diff < 0 ? diff - 1 : diff) & ((1u << bits) - 1)),
          dc.size[bits] + bits);
  JCOEF ordered[64];
  std::uint64_t nonZero = 0;
  for (int k = 1; k < 64; ++k) {
    ordered[k] = block[kZigzag[k]];
    nonZero |= static_cast<std::uint64_t>(ordered[k] != 0) << k;
  }
  int next = 1;  // the first value not yet coded
  for (; nonZero != 0; nonZero &= nonZero - 1) {
    const int k = __builtin_ctzll(nonZero);
    int run = k - next;
    for (; run > 15; run -= 16) {
      if (ac.size[0xF0] == 0) return false;
      out.Put(ac.code[0xF0], ac.size[0xF0]);
    }
    const int value = ordered[k];
    magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    bits = BitLength(magnitude);
    const int symbol = (run << 4) + bits;
    if (bits > 10 || ac.size[symbol] == 0) return false;
    out.Put((ac.code[symbol] << bits) | (static_cast<unsigned>(value < 0 ? value - 1 : value) & ((1u << bits) - 1)),
            ac.size[symbol] + bits);
    next = k + 1;
  }
  // Zeros up to the end: the end-of-block code.
  if (next < 64) {
    if (ac.size[0] == 0) return false;
    out.Put(ac.code[0], ac.size[0]);
  }
  return true;
}

// Appends bits to the scan with a 0 byte after every 0xFF byte, into room made beforehand.
struct StuffedScan {
  std::uint8_t* at;
  std::uint32_t pending = 0;  // the low `pendingBits` bits are not yet a byte
  int pendingBits = 0;

  void Emit(std::uint8_t byte) {
    *at++ = byte;
    if (byte == 0xFF) *at++ = 0;
  }
  void PutBits(std::uint32_t value, int size) {
    for (; size >= 8; size -= 8) PutByte(static_cast<std::uint8_t>(value >> (size - 8)));
    pending = (pending << size) | (value & ((1u << size) - 1));
    pendingBits += size;
    if (pendingBits >= 8) {
      pendingBits -= 8;
      Emit(static_cast<std::uint8_t>(pending >> pendingBits));
      pending &= (1u << pendingBits) - 1;
    }
  }
  void PutByte(std::uint8_t byte) {
    pending = (pending << 8) | byte;
    Emit(static_cast<std::uint8_t>(pending >> pendingBits));
    pending &= (1u << pendingBits) - 1;
  }
  // The last byte is filled with 1 bits.
  void Finish() {
    if (pendingBits > 0) PutBits((1u << (8 - pendingBits)) - 1, 8 - pendingBits);
  }
};

// `count` (at most 8) bits of `bytes` from bit `pos`, MSB first.
std::uint32_t BitsAt(const std::vector<std::uint8_t>& bytes, std::size_t pos, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i, ++pos) value = (value << 1) | ((bytes[pos / 8] >> (7 - pos % 8)) & 1u);
  return value;
}

// `open`: the bits of the scan's last byte that the stripes above have filled.
std::optional<JpegScanStripe> CutAtByteBoundaries(BitSink& sink, int open) {
  JpegScanStripe c;
  std::vector<std::uint8_t> bits = std::move(sink.bytes);
  const std::size_t count = bits.size() * 8 + static_cast<std::size_t>(sink.pendingBits);
  // The pending bits, left-aligned in whole bytes.
  const int pendingBytes = (sink.pendingBits + 7) / 8;
  const std::uint64_t pending = (sink.pending & ((std::uint64_t{1} << sink.pendingBits) - 1))
                                << (8 * pendingBytes - sink.pendingBits);
  for (int i = pendingBytes - 1; i >= 0; --i) bits.push_back(static_cast<std::uint8_t>(pending >> (8 * i)));
  const int head = (8 - open) % 8;
  // Every MCU takes more than 8 bits, so a stripe always reaches past the open byte.
  if (count < static_cast<std::size_t>(head) + 8) return std::nullopt;
  // Markers only come with restarts, where every stripe starts and ends on a byte.
  if (!sink.markers.empty() && (head != 0 || count % 8 != 0)) return std::nullopt;
  c.headBits = head;
  c.head = BitsAt(bits, 0, head);
  const std::size_t bodyBytes = (count - static_cast<std::size_t>(head)) / 8;
  c.body.reset(new std::uint8_t[2 * bodyBytes + 1 + 2 * sink.markers.size()]);
  std::uint8_t* at = c.body.get();
  auto marker = sink.markers.begin();
  for (std::size_t j = 0; j < bodyBytes; ++j) {
    for (; marker != sink.markers.end() && marker->first == j; ++marker) {
      *at++ = 0xFF;  // a marker is never stuffed
      *at++ = marker->second;
    }
    const auto byte = static_cast<std::uint8_t>(
        head == 0 ? bits[j] : (bits[j] << head) | (bits[j + 1] >> (8 - head)));
    *at++ = byte;
    if (byte == 0xFF) *at++ = 0;
  }
  c.bodySize = static_cast<std::size_t>(at - c.body.get());
  c.tailBits = static_cast<int>(count - head - 8 * bodyBytes);
  c.tail = BitsAt(bits, head + 8 * bodyBytes, c.tailBits);
  sink = BitSink();
  return c;
}

}  // namespace

bool CodeJpegScanInStripes(const jpeg_compress_struct& cinfo, JBLOCKARRAY blocks[3], int stripes,
                           JpegScan& scan) {
  if (cinfo.num_components != 3 || cinfo.progressive_mode || cinfo.arith_code || cinfo.optimize_coding)
    return false;
  Codes dc[3], ac[3];
  int across[3], down[3];  // a component's blocks in one MCU
  int maxH = 1, maxV = 1;
  for (int c = 0; c < 3; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    if (!CodesOf(cinfo.dc_huff_tbl_ptrs[comp.dc_tbl_no], dc[c]) ||
        !CodesOf(cinfo.ac_huff_tbl_ptrs[comp.ac_tbl_no], ac[c]))
      return false;
    across[c] = comp.h_samp_factor;
    down[c] = comp.v_samp_factor;
    maxH = std::max(maxH, across[c]);
    maxV = std::max(maxV, down[c]);
  }
  const int mcusAcross = static_cast<int>((cinfo.image_width + 8 * maxH - 1) / (8 * maxH));
  const int mcuRows = static_cast<int>((cinfo.image_height + 8 * maxV - 1) / (8 * maxV));
  stripes = std::clamp(stripes, 1, mcuRows);
  // Restart markers are coded at the start of every MCU row but the first, or not at all.
  const bool restartEveryRow =
      cinfo.restart_in_rows == 1 ||
      (cinfo.restart_in_rows == 0 && cinfo.restart_interval == static_cast<unsigned>(mcusAcross));
  if (restartEveryRow ? mcusAcross > 65535 : cinfo.restart_in_rows != 0 || cinfo.restart_interval != 0) return false;

  std::vector<BitSink> coded(static_cast<std::size_t>(stripes));
  std::atomic<bool> failed{false};
  const int helpers = std::min(stripes, LogicalProcessorCount()) - 1;
  const auto codeStripe = [&](int stripe) {
    const int first = static_cast<int>(static_cast<long>(mcuRows) * stripe / stripes);
    const int end = static_cast<int>(static_cast<long>(mcuRows) * (stripe + 1) / stripes);
    // The DC values run on from the last block of each component above the stripe; a
    // restart sets them back to 0.
    int lastDc[3] = {0, 0, 0};
    if (first > 0 && !restartEveryRow)
      for (int c = 0; c < 3; ++c) lastDc[c] = blocks[c][first * down[c] - 1][mcusAcross * across[c] - 1][0];
    BitSink& sink = coded[static_cast<std::size_t>(stripe)];
    sink.bytes.resize(static_cast<std::size_t>(end - first) * static_cast<std::size_t>(mcusAcross) * 64 + kMcuRoom);
    BitWriter out{sink.bytes.data()};
    for (int row = first; row < end; ++row) {
      if (restartEveryRow && row > 0) {
        // The marker before this row: the n-th of the scan is RSTn modulo 8.
        sink.markers.emplace_back(out.BytesFrom(sink.bytes.data()), static_cast<std::uint8_t>(JPEG_RST0 + (row - 1) % 8));
        lastDc[0] = lastDc[1] = lastDc[2] = 0;
      }
      for (int mcu = 0; mcu < mcusAcross; ++mcu) {
        if (static_cast<std::size_t>(sink.bytes.data() + sink.bytes.size() - out.at) < kMcuRoom) {
          const std::size_t written = static_cast<std::size_t>(out.at - sink.bytes.data());
          sink.bytes.resize(2 * sink.bytes.size());
          out.at = sink.bytes.data() + written;
        }
        for (int c = 0; c < 3; ++c)
          for (int y = 0; y < down[c]; ++y) {
            const JBLOCKROW blockRow = blocks[c][row * down[c] + y];
            for (int x = 0; x < across[c]; ++x)
              if (!CodeBlock(out, blockRow[mcu * across[c] + x], lastDc[c], dc[c], ac[c])) {
                failed = true;
                return;
              }
          }
      }
      if (restartEveryRow) out.PadToByte();
    }
    sink.bytes.resize(static_cast<std::size_t>(out.at - sink.bytes.data()));
    sink.pending = out.pending;
    sink.pendingBits = out.pendingBits;
  };
  RunChunks(stripes, 1, helpers, [&](int begin, int end) {
    for (int stripe = begin; stripe < end && !failed; ++stripe) codeStripe(stripe);
  });
  if (failed) return false;

  // Where each stripe's bits start in the scan, so every stripe can cut its bits at the
  // scan's byte boundaries and stuff its whole bytes in parallel.
  std::vector<std::size_t> start(coded.size() + 1, 0);
  for (std::size_t i = 0; i < coded.size(); ++i)
    start[i + 1] = start[i] + coded[i].bytes.size() * 8 + static_cast<std::size_t>(coded[i].pendingBits);
  std::vector<std::optional<JpegScanStripe>> cut(coded.size());
  RunChunks(stripes, 1, helpers, [&](int begin, int end) {
    for (int i = begin; i < end; ++i)
      cut[static_cast<std::size_t>(i)] = CutAtByteBoundaries(coded[static_cast<std::size_t>(i)],
                                                              static_cast<int>(start[static_cast<std::size_t>(i)] % 8));
  });
  scan.stripes.clear();
  for (std::optional<JpegScanStripe>& c : cut) {
    if (!c) return false;
    scan.stripes.push_back(std::move(*c));
  }
  return true;
}

void JoinJpegScan(const JpegScan& scan, JpegScanWrite write, void* context) {
  // Room for up to 8 bits and a final byte, each perhaps stuffed.
  std::uint8_t edge[8];
  StuffedScan out{edge};
  for (const JpegScanStripe& stripe : scan.stripes) {
    out.PutBits(stripe.head, stripe.headBits);  // the scan is at a byte boundary after the head
    write(context, edge, static_cast<std::size_t>(out.at - edge));
    out.at = edge;
    write(context, stripe.body.get(), stripe.bodySize);
    out.PutBits(stripe.tail, stripe.tailBits);
  }
  out.Finish();
  write(context, edge, static_cast<std::size_t>(out.at - edge));
}

namespace {

struct HandOver {
  void (*startPass)(j_compress_ptr, boolean);
  const JpegScan* scan;
};

boolean SkipMcu(j_compress_ptr, JBLOCKROW*) { return TRUE; }

// Through libjpeg's destination, which leaves by longjmp when it cannot write.
void WriteToDestination(void* context, const std::uint8_t* bytes, std::size_t left) {
  auto* cinfo = static_cast<j_compress_ptr>(context);
  jpeg_destination_mgr* dest = cinfo->dest;
  while (left > 0) {
    if (dest->free_in_buffer == 0 && !(*dest->empty_output_buffer)(cinfo)) ERREXIT(cinfo, JERR_CANT_SUSPEND);
    const std::size_t n = std::min(left, dest->free_in_buffer);
    std::memcpy(dest->next_output_byte, bytes, n);
    dest->next_output_byte += n;
    dest->free_in_buffer -= n;
    bytes += n;
    left -= n;
  }
}

void WriteScan(j_compress_ptr cinfo) {
  const auto* handOver = static_cast<const HandOver*>(cinfo->client_data);
  JoinJpegScan(*handOver->scan, WriteToDestination, cinfo);
}

void StartPassWithScan(j_compress_ptr cinfo, boolean gatherStatistics) {
  const auto* handOver = static_cast<const HandOver*>(cinfo->client_data);
  handOver->startPass(cinfo, gatherStatistics);
  cinfo->entropy->encode_mcu = SkipMcu;
  cinfo->entropy->finish_pass = WriteScan;
}

}  // namespace

void WriteJpegScanAsCoded(jpeg_compress_struct& cinfo, const JpegScan& scan) {
  auto* handOver = static_cast<HandOver*>(
      cinfo.mem->alloc_small(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(HandOver)));
  handOver->startPass = cinfo.entropy->start_pass;
  handOver->scan = &scan;
  cinfo.client_data = handOver;
  cinfo.entropy->start_pass = StartPassWithScan;
}

}  // namespace quintaro
