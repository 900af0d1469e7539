#pragma once
// What every codec shares: byte spans, error texts, sample scaling, whole-file reads.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/bitmap.h"

namespace quintaro {

using ByteSpan = std::span<const std::uint8_t>;

// ImageError "Cannot load "<name>": <what>".
[[noreturn]] void ThrowLoadError(const std::string& name, const std::string& what);
// ImageError "Cannot save "<file>": <what>".
[[noreturn]] void ThrowSaveError(const std::filesystem::path& file, const std::string& what);

// Refuses a picture without pixels or over kMaxPixels before anything is allocated.
void CheckLoadSize(std::int64_t width, std::int64_t height, const std::string& name);

// round(v * 255 / 65535); v / 257 never ends in exactly one half, so no tie rule is needed.
inline std::uint8_t Scale16To8(unsigned v) {
  return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
}

// round(v * 255 / maxValue), halves to even, for any maxValue 1 .. 2^32-1; v is clamped.
inline std::uint8_t ScaleToByte(std::uint64_t v, std::uint64_t maxValue) {
  if (v >= maxValue) return 255;
  const std::uint64_t scaled = v * 255u;
  std::uint64_t q = scaled / maxValue;
  const std::uint64_t twiceRest = 2 * (scaled % maxValue);
  if (twiceRest > maxValue || (twiceRest == maxValue && (q & 1u))) ++q;
  return static_cast<std::uint8_t>(q);
}

// Bytes read from a file, not zero-filled first (a 24-megapixel JPEG is read on every load).
// A large file is read into huge pages, as a large picture is kept: first-touching it in
// small pages costs several times more than reading it.
struct FileBytes {
  PixelBuffer storage;
  std::size_t size = 0;
  const std::uint8_t* Data() const { return storage.data(); }
  ByteSpan Span() const { return ByteSpan(Data(), size); }
};

// Throws ImageError naming the file when it is larger than kMaxPictureFileBytes.
void CheckPictureFileSize(std::uintmax_t bytes, const std::string& name);

// The whole file; one larger than kMaxPictureFileBytes (platform/image_file.h) is refused
// before anything is read. Throws ImageError naming the file.
FileBytes ReadFileBytes(const std::filesystem::path& file);
// Its first `limit` bytes (all of a shorter file).
FileBytes ReadFileBytes(const std::filesystem::path& file, std::size_t limit);

// A FILE* for a codec's writer that is closed however the save ends. It writes to the system
// in large pieces: a camera-sized JPEG went out in thousands of 4 KB writes.
class OutputFile {
 public:
  // Throws ImageError naming `target` (the user's name for the file) when `path` cannot be
  // created.
  OutputFile(const std::filesystem::path& path, const std::filesystem::path& target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  std::FILE* Get() const { return file_; }
  // Flushes and closes; throws ImageError naming the target on any write error.
  void Close();

 private:
  std::unique_ptr<char[]> buffer_;  // the FILE's, until it is closed
  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
};

}  // namespace quintaro
