#include "platform/codecs/jpeg_row_segments.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/band_runner.h"

namespace quintaro {

namespace {

using libjpeg::Decoder;
using libjpeg::DecoderPtr;

// Skipping a row (entropy decoding only) costs about this share of decoding it in full:
// 0.67-0.71 measured on camera-like 4:2:0 files of 6 and 24 MP at quality 92. Rounded up,
// so that a late thread rather leaves a segment to the top decoder than makes it wait.
constexpr double kSkipCost = 0.72;

// Below this many pixels the threads cost more than the split saves.
constexpr long kSplitFromPixels = 4L << 20;

// With skipping at ~0.7 of decoding, a third decompressor ends the decode at 0.73 of its
// serial time, a fourth at 0.72: not worth its skipping.
constexpr int kMostSessions = 3;

// Threads beside the decompressors that fault in the picture's fresh pages ahead of them:
// the system clears a page on first touch, which took a quarter of the top decoder's time.
constexpr int kMostPopulators = 2;
constexpr std::size_t kPopulateBytes = std::size_t{2} << 20;  // one huge page

// Faults in the whole pages inside [block, block + bytes) for writing without writing them,
// so it is safe beside threads that fill them. False where the system cannot.
bool PopulateForWriting(std::uint8_t* block, std::size_t bytes) {
  constexpr std::uintptr_t kPage = 4096;
  const auto first = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) / kPage * kPage;
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / kPage * kPage;
  return end <= first || ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

// Jump frame.
bool SkipTo(Decoder* d, JDIMENSION first) {
  if (setjmp(d->err.jump)) return false;
  if (first == 0) return true;
  if (jpeg_skip_scanlines(&d->cinfo, first) != first) {
    std::snprintf(d->err.message, sizeof d->err.message, "JPEG rows could not be skipped");
    return false;
  }
  return true;
}

}  // namespace

bool ReadJpegRowsTo(Decoder* d, std::uint8_t* pixels, std::size_t stride, JDIMENSION end,
                    const std::atomic<bool>* failed) {
  if (setjmp(d->err.jump)) return false;
  jpeg_decompress_struct& cinfo = d->cinfo;
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo.output_scanline < end) {
    if (failed->load(std::memory_order_relaxed)) return false;
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kBatch, end - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + stride * (first + i);
    if (jpeg_read_scanlines(&cinfo, rows, count) == 0) return false;
  }
  return true;
}

bool FinishJpegRows(Decoder* d) {
  if (setjmp(d->err.jump)) return false;
  d->err.rowsComplete = true;
  jpeg_finish_decompress(&d->cinfo);
  return true;
}

namespace {

// A decompressor ready to give rows from `first` on; null when anything failed.
DecoderPtr OpenAt(const JpegRowsTarget& target, int first) {
  DecoderPtr d = libjpeg::NewDecoder();
  if (!libjpeg::ReadHeader(d.get(), target.data.data(), target.data.size()) ||
      !libjpeg::ComputeOutput(d.get(), target.space, 8) || !libjpeg::StartOutput(d.get(), target.components) ||
      d->cinfo.output_height != static_cast<JDIMENSION>(target.height) ||
      !SkipTo(d.get(), static_cast<JDIMENSION>(first)))
    return nullptr;
  return d;
}

// Who decodes which rows. The top decoder takes rows a step at a time from the top; the
// others take segments from the bottom of what is left.
class SegmentClaims {
 public:
  SegmentClaims(int height, int step, std::vector<int> planned, std::size_t stride)
      : height_(height), step_(step), planned_(std::move(planned)), stride_(stride), bottom_(height) {}

  // True for the first caller only: it decodes from the top.
  bool TakeTop() {
    std::lock_guard<std::mutex> guard(lock_);
    if (topTaken_) return false;
    topTaken_ = true;
    return true;
  }

  // The top decoder's next rows; false once it meets the rows taken from the bottom.
  bool NextTopRows(int& end) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Failed() || topEnd_ >= bottom_) return false;
    topEnd_ = std::min(topEnd_ + step_, bottom_);
    end = topEnd_;
    return true;
  }

  // A segment from the bottom of the rows left, no higher than its planned start, nor so
  // large that skipping to it and decoding it would take longer than the top decoder needs
  // to reach its end.
  bool TakeBottom(int& first, int& end) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Failed()) return false;
    const int top = topEnd_, bottom = bottom_;
    if (bottom - top < 2 * step_) return false;
    // Skipping to x and decoding to the bottom ends when the top decoder reaches x.
    const double balanced = (bottom + top) / (2.0 - kSkipCost);
    int start = RoundUpToStep(static_cast<int>(std::ceil(balanced)));
    for (auto p = planned_.rbegin(); p != planned_.rend(); ++p)
      if (*p < bottom) {
        start = std::max(start, *p);
        break;
      }
    if (start <= top || start >= bottom) return false;
    first = start;
    end = bottom;
    bottom_ = start;
    return true;
  }

  // The next bytes of the picture to fault in, from where the top decoder is on down;
  // false once none is left (or the system cannot).
  bool NextToPopulate(std::size_t& first, std::size_t& end) {
    std::lock_guard<std::mutex> guard(lock_);
    if (Failed() || !populating_) return false;
    const std::size_t total = stride_ * static_cast<std::size_t>(height_);
    populated_ = std::max(populated_, stride_ * static_cast<std::size_t>(topEnd_) / kPopulateBytes * kPopulateBytes);
    if (populated_ >= total) return false;
    first = populated_;
    end = std::min(total, populated_ + kPopulateBytes);
    populated_ = end;
    return true;
  }
  void StopPopulating() {
    std::lock_guard<std::mutex> guard(lock_);
    populating_ = false;
  }

  void Fail() { failed_.store(true, std::memory_order_relaxed); }
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  const std::atomic<bool>* FailedFlag() const { return &failed_; }

 private:
  int RoundUpToStep(int row) const { return (row + step_ - 1) / step_ * step_; }

  const int height_, step_;
  const std::vector<int> planned_;
  const std::size_t stride_;
  std::mutex lock_;
  bool topTaken_ = false;
  int topEnd_ = 0;
  int bottom_;
  bool populating_ = true;
  std::size_t populated_ = 0;
  std::atomic<bool> failed_{false};
};

bool DecodeFromTop(const JpegRowsTarget& target, SegmentClaims& claims) {
  DecoderPtr d = OpenAt(target, 0);
  if (!d) return false;
  int end = 0;
  while (claims.NextTopRows(end))
    if (!ReadJpegRowsTo(d.get(), target.pixels, target.stride, static_cast<JDIMENSION>(end), claims.FailedFlag()))
      return false;
  if (claims.Failed()) return false;
  return end < target.height || FinishJpegRows(d.get());
}

bool DecodeSegment(const JpegRowsTarget& target, int first, int end, const std::atomic<bool>* failed) {
  DecoderPtr d = OpenAt(target, first);
  return d && ReadJpegRowsTo(d.get(), target.pixels, target.stride, static_cast<JDIMENSION>(end), failed) &&
         (end < target.height || FinishJpegRows(d.get()));
}

// One thread's part: the top if it is still free, else segments from the bottom while they
// pay, then faulting in pages ahead of the decoders.
void DecodeSession(const JpegRowsTarget& target, SegmentClaims& claims) {
  try {
    if (claims.TakeTop()) {
      if (!DecodeFromTop(target, claims)) claims.Fail();
      return;
    }
    int first = 0, end = 0;
    while (claims.TakeBottom(first, end)) {
      if (!DecodeSegment(target, first, end, claims.FailedFlag())) {
        claims.Fail();
        return;
      }
    }
  } catch (...) {
    claims.Fail();  // no memory for a decompressor: the plain decode says so
    return;
  }
  std::size_t first = 0, end = 0;
  while (claims.NextToPopulate(first, end)) {
    if (!PopulateForWriting(target.pixels + first, end - first)) claims.StopPopulating();
  }
}

}  // namespace

int JpegRowsPerStep(const jpeg_decompress_struct& cinfo) { return cinfo.max_v_samp_factor * DCTSIZE; }

int JpegDecodeSessions(const jpeg_decompress_struct& cinfo, int asked) {
  if (asked == 1) return 1;
  const bool colour = (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) &&
                      cinfo.num_components == 3;
  const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE && cinfo.num_components == 1;
  const bool oneScan = cinfo.comps_in_scan == cinfo.num_components;
  if (cinfo.progressive_mode || cinfo.arith_code || !oneScan || !(colour || grey)) return 1;
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height) return 1;
  const int steps = static_cast<int>((cinfo.output_height + JpegRowsPerStep(cinfo) - 1) / JpegRowsPerStep(cinfo));
  if (asked > 1) return std::max(1, std::min(asked, steps));
  if (RunningInBand() || static_cast<long>(cinfo.output_width) * cinfo.output_height < kSplitFromPixels) return 1;
  return std::min(kMostSessions, LogicalProcessorCount());
}

std::vector<int> PlannedSegmentStarts(int height, int step, int sessions, double skipCost) {
  // Segment i starts at p_i and takes p_i * skipCost + s_i (in rows of full decoding); all
  // end with the first, s_0: p_(i+1) = p_i * (1 - skipCost) + s_0.
  const int steps = (height + step - 1) / step;
  double sum = 0, term = 1;
  for (int i = 0; i < sessions; ++i, term *= 1 - skipCost) sum += term;
  const double first = steps / sum;
  std::vector<int> starts;
  double p = first;
  for (int i = 1; i < sessions; ++i, p = p * (1 - skipCost) + first) {
    const int at = static_cast<int>(std::lround(p)) * step;
    if (at > (starts.empty() ? 0 : starts.back()) && at < height) starts.push_back(at);
  }
  return starts;
}

bool DecodeJpegRowRange(const JpegRowsTarget& target, int first, int end) {
  const std::atomic<bool> never{false};
  return DecodeSegment(target, first, end, &never);
}

bool DecodeJpegInSegments(const JpegRowsTarget& target, int sessions) {
  SegmentClaims claims(target.height, target.step,
                       PlannedSegmentStarts(target.height, target.step, sessions, kSkipCost), target.stride);
  // Threads beyond the decompressors' only fault in pages; one processor is left for the
  // work beside the decode (the effects pictures of a render).
  const int threads = sessions + std::clamp(LogicalProcessorCount() - sessions - 1, 0, kMostPopulators);
  RunChunks(threads, 1, threads - 1, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) DecodeSession(target, claims);
  });
  return !claims.Failed();
}

}  // namespace quintaro
