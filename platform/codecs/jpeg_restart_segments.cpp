#include "platform/codecs/jpeg_restart_segments.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/band_runner.h"
#include "platform/codecs/byte_source.h"
#include "platform/codecs/jpeg_segments.h"

namespace quintaro {

namespace {

using libjpeg::Decoder;
using libjpeg::DecoderPtr;

constexpr int kMarkersPerCycle = 8;  // RST0 .. RST7

// The height field of the frame header, which must be a baseline or extended Huffman one.
std::optional<std::size_t> FrameHeightAt(ByteSpan data) {
  const MemorySource source(data);
  for (const JpegSegment& segment : ListJpegHeaderSegments(source))
    if (segment.marker == 0xC0 || segment.marker == 0xC1)
      return segment.size >= 5 ? std::optional<std::size_t>(segment.offset + 1) : std::nullopt;
  return std::nullopt;
}

// A decompressor over the file's header with its height cut to `height`, then
// the entropy data from `rowStart` on (the source's buffer is repointed once the header is
// read: a memory source reads nothing but its pointer and count).
bool OpenPart(Decoder* d, const std::vector<std::uint8_t>& header, ByteSpan data, std::size_t rowStart,
              J_COLOR_SPACE space, int components) {
  if (!libjpeg::ReadHeader(d, header.data(), header.size())) return false;
  if (d->cinfo.src->bytes_in_buffer != 0) return false;  // the header ends at the start of scan
  d->cinfo.src->next_input_byte = data.data() + rowStart;
  d->cinfo.src->bytes_in_buffer = data.size() - rowStart;
  return libjpeg::ComputeOutput(d, space, 8) && libjpeg::StartOutput(d, components);
}

// Jump frame: the part's first `skipRows` rows into `scratch`: they are only context, and
// another part's own.
bool SkipContextRows(Decoder* d, int skipRows, std::uint8_t* scratch) {
  if (setjmp(d->err.jump)) return false;
  JSAMPROW row = scratch;
  while (d->cinfo.output_scanline < static_cast<JDIMENSION>(skipRows))
    if (jpeg_read_scanlines(&d->cinfo, &row, 1) == 0) return false;
  return true;
}

// iMCU rows [first, end) of the picture, decoded from one row above `first` to one below
// `end` where there are such rows; `first` is 0 or one after a multiple of eight.
bool DecodePart(const JpegRowsTarget& target, const JpegRestartRows& restarts, int first, int end,
                const std::atomic<bool>* failed) {
  const int rows = static_cast<int>(restarts.rowStarts.size());
  const int from = first == 0 ? 0 : first - 1, to = std::min(end + 1, rows);
  const int partHeight = std::min(to * target.step, target.height) - from * target.step;
  std::vector<std::uint8_t> header(target.data.begin(),
                                   target.data.begin() + static_cast<std::ptrdiff_t>(restarts.entropyStart));
  header[restarts.heightAt] = static_cast<std::uint8_t>(partHeight >> 8);
  header[restarts.heightAt + 1] = static_cast<std::uint8_t>(partHeight & 0xFF);
  std::vector<std::uint8_t> scratch(target.stride);
  DecoderPtr d = libjpeg::NewDecoder();
  // The part's scanline s is the picture's row from * step + s.
  std::uint8_t* const partTop = target.pixels + target.stride * static_cast<std::size_t>(from * target.step);
  const int lastRow = std::min(end * target.step, target.height);
  return OpenPart(d.get(), header, target.data, restarts.rowStarts[static_cast<std::size_t>(from)], target.space,
                  target.components) &&
         d->cinfo.output_height == static_cast<JDIMENSION>(partHeight) &&
         SkipContextRows(d.get(), (first - from) * target.step, scratch.data()) &&
         ReadJpegRowsTo(d.get(), partTop, target.stride, static_cast<JDIMENSION>(lastRow - from * target.step),
                        failed) &&
         (end < rows || FinishJpegRows(d.get()));  // the last part ends as the plain decode
}

}  // namespace

std::optional<JpegRestartRows> FindJpegRestartRows(ByteSpan data, const jpeg_decompress_struct& cinfo) {
  const bool oneScan = cinfo.comps_in_scan == cinfo.num_components;
  if (cinfo.progressive_mode || cinfo.arith_code || !oneScan || cinfo.restart_interval == 0) return std::nullopt;
  // A grey file's rows are block rows: only where that is also its iMCU row.
  if (cinfo.num_components == 1 && (cinfo.max_h_samp_factor != 1 || cinfo.max_v_samp_factor != 1))
    return std::nullopt;
  if (cinfo.src == nullptr || cinfo.src->next_input_byte < data.data() ||
      cinfo.src->next_input_byte > data.data() + data.size())
    return std::nullopt;
  // The MCUs of a row: of the largest sampling in an interleaved scan, of blocks in one of a
  // single component.
  const int blockWidth = cinfo.num_components == 1 ? DCTSIZE : cinfo.max_h_samp_factor * DCTSIZE;
  const int blockHeight = cinfo.num_components == 1 ? DCTSIZE : cinfo.max_v_samp_factor * DCTSIZE;
  const auto mcusAcross = (cinfo.image_width + static_cast<unsigned>(blockWidth) - 1) / static_cast<unsigned>(blockWidth);
  if (cinfo.restart_interval != mcusAcross) return std::nullopt;
  const std::optional<std::size_t> heightAt = FrameHeightAt(data);
  if (!heightAt) return std::nullopt;
  JpegRestartRows found;
  found.entropyStart = static_cast<std::size_t>(cinfo.src->next_input_byte - data.data());
  found.heightAt = *heightAt;
  if (found.heightAt + 2 > found.entropyStart) return std::nullopt;
  const auto rows = static_cast<std::size_t>((cinfo.image_height + static_cast<unsigned>(blockHeight) - 1) /
                                             static_cast<unsigned>(blockHeight));
  found.rowStarts.reserve(rows);
  found.rowStarts.push_back(found.entropyStart);
  // Every 0xFF in the data is stuffed (0x00), fill before a marker (0xFF), or a marker: the
  // next restart in turn or the end of the scan.
  const std::uint8_t* at = data.data() + found.entropyStart;
  const std::uint8_t* const last = data.data() + data.size();
  while (found.rowStarts.size() < rows) {
    at = static_cast<const std::uint8_t*>(std::memchr(at, 0xFF, static_cast<std::size_t>(last - at)));
    if (at == nullptr || at + 1 >= last) return std::nullopt;
    const std::uint8_t code = at[1];
    if (code == 0x00 || code == 0xFF) {
      at += code == 0x00 ? 2 : 1;
      continue;
    }
    const auto expected = static_cast<std::uint8_t>(JPEG_RST0 + (found.rowStarts.size() - 1) % kMarkersPerCycle);
    if (code != expected) return std::nullopt;
    at += 2;
    found.rowStarts.push_back(static_cast<std::size_t>(at - data.data()));
  }
  return found;
}

std::vector<int> RestartPartStarts(int rows, int parts) {
  std::vector<int> starts;
  for (int i = 1; i < parts; ++i) {
    // A part's decode starts a row above its first, after the 8k-th marker (RST7): 8k + 1.
    const double even = static_cast<double>(rows) * i / parts;
    const int start = static_cast<int>(std::lround((even - 1) / kMarkersPerCycle)) * kMarkersPerCycle + 1;
    if (start > (starts.empty() ? 0 : starts.back()) && start < rows) starts.push_back(start);
  }
  return starts;
}

bool DecodeJpegAtRestarts(const JpegRowsTarget& target, const JpegRestartRows& restarts, int parts) {
  const int rows = static_cast<int>(restarts.rowStarts.size());
  std::vector<int> bounds{0};
  for (int start : RestartPartStarts(rows, parts)) bounds.push_back(start);
  bounds.push_back(rows);
  const int count = static_cast<int>(bounds.size()) - 1;
  std::atomic<bool> failed{false};
  RunChunks(count, 1, count - 1, [&](int begin, int end) {
    for (int i = begin; i < end && !failed.load(std::memory_order_relaxed); ++i) {
      try {
        if (!DecodePart(target, restarts, bounds[static_cast<std::size_t>(i)],
                        bounds[static_cast<std::size_t>(i) + 1], &failed))
          failed = true;
      } catch (...) {
        failed = true;  // no memory for a decompressor: the plain decode says so
      }
    }
  });
  return !failed;
}

}  // namespace quintaro
