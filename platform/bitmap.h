#pragma once
// The one bitmap type of the program: 24-bit colour (bytes blue, green, red)
// or 8-bit grey, rows top to bottom and packed without padding, with an
// optional 8-bit alpha plane (255 = opaque).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace quintaro {

enum class PixelFormat : std::uint8_t { Bgr24, Gray8 };

inline constexpr int BytesPerPixel(PixelFormat format) {
  return format == PixelFormat::Bgr24 ? 3 : 1;
}

// Largest picture we allocate; bigger sizes are refused before any memory is taken.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// Every failure of the image layer: a bad size, an unreadable or unwritable file.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A colour as the program talks about it: (R, G, B).
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A rectangle of pixels with all four bounds included: columns left..right,
// rows top..bottom. This is the one rule for every crop and copy in the program.
struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return right < left || bottom < top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// What a new pixel buffer must hold: anything (its owner writes every byte), or zeros.
enum class BufferStart { Any, Zero };

// Pixel buffer aligned for vector loads.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(std::size_t bytes, BufferStart start = BufferStart::Any);
  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  // Mapped fresh from the system: all zero, and not resident until written. A buffer asked
  // for with BufferStart::Zero that is not of this kind must be cleared by its owner.
  bool zeroedBySystem() const { return zeroedBySystem_; }
  // All bytes to 0; a mapped buffer gives its pages back to the system instead of writing.
  void Zero();
  // The first `bytes` bytes are no longer needed: a mapped buffer gives back the whole huge
  // pages among them (they read as zero afterwards); a buffer from the heap keeps them.
  void GiveBackFirst(std::size_t bytes);

 private:
  struct Free {
    std::size_t mapped;  // length of our own mapping, 0 for the heap (value-initialised)
    void operator()(std::uint8_t* p) const;
  };
  std::unique_ptr<std::uint8_t[], Free> data_;
  std::size_t size_ = 0;
  bool zeroedBySystem_ = false;
};

class Bitmap {
 public:
  Bitmap() = default;
  // A zero-filled bitmap (black, or grey level 0). Throws ImageError on a negative
  // size or more than kMaxPixels pixels.
  Bitmap(int width, int height, PixelFormat format = PixelFormat::Bgr24);
  // For code that writes every pixel itself (decoders, resamplers).
  static Bitmap Uninitialized(int width, int height, PixelFormat format = PixelFormat::Bgr24);

  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  bool IsGray() const { return format_ == PixelFormat::Gray8; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  int Channels() const { return BytesPerPixel(format_); }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * Channels(); }
  std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * height_; }
  std::size_t SizeBytes() const { return Stride() * height_; }

  std::uint8_t* Data() { return pixels_.data(); }
  const std::uint8_t* Data() const { return pixels_.data(); }
  std::uint8_t* Row(int y) { return pixels_.data() + Stride() * y; }
  const std::uint8_t* Row(int y) const { return pixels_.data() + Stride() * y; }

  bool HasAlpha() const { return has_alpha_; }
  // Adds an alpha plane filled with `fill` when there is none.
  void EnsureAlpha(std::uint8_t fill = 255);
  // Every pixel to 0 in place (the buffer and its address are kept); costs no memory for a
  // full-size picture until it is written again.
  void ZeroPixels() { pixels_.Zero(); }
  // The pixels of the rows above `endRow` are no longer needed (a picture being written
  // and then dropped): a full-size picture gives their memory back to the system now. Their
  // contents are undefined afterwards.
  void GiveBackRowsAbove(int endRow) { pixels_.GiveBackFirst(Stride() * static_cast<std::size_t>(endRow)); }
  void RemoveAlpha();
  std::uint8_t* AlphaRow(int y) { return alpha_.data() + static_cast<std::size_t>(width_) * y; }
  const std::uint8_t* AlphaRow(int y) const {
    return alpha_.data() + static_cast<std::size_t>(width_) * y;
  }

  // Byte-exact comparison of size, format, pixels and alpha plane.
  friend bool operator==(const Bitmap& a, const Bitmap& b);

 private:
  Bitmap(int width, int height, PixelFormat format, bool zero);

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Bgr24;
  bool has_alpha_ = false;
  PixelBuffer pixels_;
  PixelBuffer alpha_;
};

// Asks the system for huge pages over the whole huge pages inside [block, block + bytes) of
// memory that is not a bitmap's (an encoder's coefficients, say), before it is first touched:
// a fault a huge page instead of one a page. Only a hint: nothing happens where it cannot be
// given.
void AdviseHugePages(void* block, std::size_t bytes);

// Throws ImageError unless width and height are >= 0 and their product is at most kMaxPixels.
void CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& what);

}  // namespace quintaro
