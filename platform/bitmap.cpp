#include "platform/bitmap.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/band_runner.h"
#include "platform/buffer_pool.h"

namespace quintaro {

namespace {
constexpr std::size_t kAlignment = 64;
// Big pictures are backed by huge pages where the system allows it: first-touching a
// 24-megapixel bitmap in 4 KiB pages costs more than decoding a JPEG into it.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Buffers of full-size pictures (and the bands of their filters) are mapped straight from the
// system (buffer_pool.h kMappedFrom; smaller ones too while the pool is open):
// their pages are zero until written, so a zeroed mask that stays empty costs no memory, and
// a freed one goes back at once (or to the pool) instead of staying in a thread's heap.
// Without the pool, screen-sized buffers come from the heap.

// A mapping of at least `bytes` starting on a huge-page boundary; nullptr when refused.
std::uint8_t* MapAligned(std::size_t bytes, std::size_t& mapped) {
  const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::size_t tail = start + length + kHugePage - (aligned + length);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  mapped = length;
  return reinterpret_cast<std::uint8_t*>(aligned);
}
}  // namespace

PixelBuffer::PixelBuffer(std::size_t bytes, BufferStart start) : size_(bytes) {
  if (bytes == 0) return;
  const bool huge = bytes >= kHugePage;
  const std::size_t alignment = huge ? kHugePage : kAlignment;
  // Round up so the tail of the last row can be read by a full vector.
  const std::size_t padded = (bytes + kAlignment + alignment - 1) / alignment * alignment;
  if (bytes >= (PooledPixelBuffers::Open() ? buffer_pool::kPooledFrom : buffer_pool::kMappedFrom)) {
    const std::size_t length = (padded + kHugePage - 1) / kHugePage * kHugePage;
    std::size_t mapped = 0;
    std::uint8_t* p = start == BufferStart::Any ? buffer_pool::Take(length, mapped) : nullptr;
    if (p == nullptr) {
      p = MapAligned(length, mapped);
      if (p == nullptr) throw std::bad_alloc();
      ::madvise(p, mapped, MADV_HUGEPAGE);  // only a hint; failure is harmless
      // Contents that need not start zeroed take over idle pages first; only the rest of the
      // range gets fresh ones (and is made room for).
      const std::size_t moved = start == BufferStart::Any ? buffer_pool::MoveIdleInto(p, mapped) : 0;
      if (moved < mapped) buffer_pool::MakeRoom(mapped - moved);
      buffer_pool::Mapped(mapped);
      zeroedBySystem_ = moved == 0;
    }
    data_ = std::unique_ptr<std::uint8_t[], Free>(p, Free{mapped});
    return;
  }
  void* p = std::aligned_alloc(alignment, padded);
  if (p == nullptr) throw std::bad_alloc();
  if (huge) ::madvise(p, padded, MADV_HUGEPAGE);  // only a hint; failure is harmless
  data_.reset(static_cast<std::uint8_t*>(p));
}

void PixelBuffer::Zero() {
  if (size_ == 0) return;
  const std::size_t length = data_.get_deleter().mapped;
  // Private anonymous pages read as zero after MADV_DONTNEED.
  if (length != 0 && ::madvise(data_.get(), length, MADV_DONTNEED) == 0) return;
  std::memset(data_.get(), 0, size_);
}

void PixelBuffer::GiveBackFirst(std::size_t bytes) {
  const std::size_t length = data_.get_deleter().mapped;
  if (length == 0) return;
  // Whole huge pages only: a partly given-back huge page is split, and its memory may only
  // come back later. The last page goes with the last byte.
  const std::size_t end = bytes >= size_ ? length : bytes / kHugePage * kHugePage;
  if (end > 0) ::madvise(data_.get(), end, MADV_DONTNEED);  // a failure only keeps the pages
}

void PixelBuffer::Free::operator()(std::uint8_t* p) const {
  if (mapped != 0) {
    if (!buffer_pool::GiveBack(p, mapped)) ::munmap(p, mapped);
  } else {
    std::free(p);
  }
}

void AdviseHugePages(void* block, std::size_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t end = (begin + bytes) / kHugePage * kHugePage;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& what) {
  if (width < 0 || height < 0)
    throw ImageError(what + ": invalid picture size " + std::to_string(width) + "x" +
                     std::to_string(height));
  if (width > 0 && height > kMaxPixels / width)
    throw ImageError(what + ": picture too large (" + std::to_string(width) + "x" +
                     std::to_string(height) + " pixels)");
}

Bitmap::Bitmap(int width, int height, PixelFormat format) : Bitmap(width, height, format, true) {}

Bitmap Bitmap::Uninitialized(int width, int height, PixelFormat format) {
  return Bitmap(width, height, format, false);
}

Bitmap::Bitmap(int width, int height, PixelFormat format, bool zero) {
  CheckPictureSize(width, height, "Bitmap");
  width_ = width;
  height_ = height;
  format_ = format;
  pixels_ = PixelBuffer(SizeBytes(), zero ? BufferStart::Zero : BufferStart::Any);
  if (zero && SizeBytes() > 0 && !pixels_.zeroedBySystem()) std::memset(pixels_.data(), 0, SizeBytes());
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      has_alpha_(other.has_alpha_),
      pixels_(other.SizeBytes()) {
  // Split over threads: the copy also faults in the new buffer's pages.
  CopyBytes(pixels_.data(), other.pixels_.data(), SizeBytes());
  if (has_alpha_) {
    alpha_ = PixelBuffer(PixelCount());
    CopyBytes(alpha_.data(), other.alpha_.data(), PixelCount());
  }
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    Bitmap copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      has_alpha_(other.has_alpha_),
      pixels_(std::move(other.pixels_)),
      alpha_(std::move(other.alpha_)) {
  other.width_ = other.height_ = 0;
  other.has_alpha_ = false;
  other.pixels_ = PixelBuffer();
  other.alpha_ = PixelBuffer();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    has_alpha_ = other.has_alpha_;
    pixels_ = std::move(other.pixels_);
    alpha_ = std::move(other.alpha_);
    other.width_ = other.height_ = 0;
    other.has_alpha_ = false;
    other.pixels_ = PixelBuffer();
    other.alpha_ = PixelBuffer();
  }
  return *this;
}

void Bitmap::EnsureAlpha(std::uint8_t fill) {
  if (has_alpha_) return;
  alpha_ = PixelBuffer(PixelCount());
  if (PixelCount() > 0) std::memset(alpha_.data(), fill, PixelCount());
  has_alpha_ = true;
}

void Bitmap::RemoveAlpha() {
  alpha_ = PixelBuffer();
  has_alpha_ = false;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_ || a.format_ != b.format_ ||
      a.has_alpha_ != b.has_alpha_)
    return false;
  if (a.SizeBytes() > 0 && std::memcmp(a.Data(), b.Data(), a.SizeBytes()) != 0) return false;
  if (a.has_alpha_ && a.PixelCount() > 0 &&
      std::memcmp(a.alpha_.data(), b.alpha_.data(), a.PixelCount()) != 0)
    return false;
  return true;
}

}  // namespace quintaro
