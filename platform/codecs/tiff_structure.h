#pragma once
// The directories (IFDs) of a classic TIFF structure: the body of an Exif block, or a TIFF
// file. Reads only what offsets point at and checks every offset against the source.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/codecs/byte_source.h"

namespace quintaro {

namespace tiff_tag {
inline constexpr std::uint16_t kMake = 0x010F;
inline constexpr std::uint16_t kModel = 0x0110;
inline constexpr std::uint16_t kOrientation = 0x0112;
inline constexpr std::uint16_t kExifDirectory = 0x8769;
inline constexpr std::uint16_t kGpsDirectory = 0x8825;
inline constexpr std::uint16_t kDateTimeOriginal = 0x9003;
inline constexpr std::uint16_t kPixelXDimension = 0xA002;
inline constexpr std::uint16_t kPixelYDimension = 0xA003;
inline constexpr std::uint16_t kInteroperabilityDirectory = 0xA005;
inline constexpr std::uint16_t kThumbnailOffset = 0x0201;
inline constexpr std::uint16_t kThumbnailLength = 0x0202;
}  // namespace tiff_tag

namespace tiff_type {
inline constexpr std::uint16_t kShort = 3;
inline constexpr std::uint16_t kLong = 4;
inline constexpr std::uint16_t kIfd = 13;
}  // namespace tiff_type

class TiffStructure {
 public:
  struct Entry {
    std::uint16_t tag = 0, type = 0;
    std::uint32_t count = 0;
    std::uint64_t entryOffset = 0;  // of the 12-byte entry
    std::uint64_t valueOffset = 0;  // of the value bytes (inside the entry when they fit)
    std::uint64_t valueSize = 0;    // 0 for an unknown type
    bool Inline() const { return valueSize <= 4; }
  };
  struct Directory {
    std::uint64_t offset = 0;
    std::vector<Entry> entries;
    std::uint32_t next = 0;  // offset of the following directory, 0 for none
    std::uint64_t NextFieldOffset() const { return offset + 2 + 12 * entries.size(); }
    std::uint64_t End() const { return NextFieldOffset() + 4; }
    const Entry* Find(std::uint16_t tag) const;
  };

  // nullopt unless `source` starts with a classic TIFF header ("II*\0" or "MM\0*").
  static std::optional<TiffStructure> Open(const ByteSource& source);

  std::uint32_t FirstDirectory() const { return first_; }
  bool LittleEndian() const { return little_; }
  // nullopt when the directory does not lie inside the source.
  std::optional<Directory> ReadDirectory(std::uint32_t offset) const;

  // First value of a BYTE, SHORT, LONG or IFD entry.
  std::optional<std::uint32_t> Number(const Entry& entry) const;
  // An ASCII entry up to its first NUL, trailing blanks removed.
  std::string Text(const Entry& entry) const;

  std::uint16_t Get16(const std::uint8_t* p) const;
  std::uint32_t Get32(const std::uint8_t* p) const;
  void Put16(std::uint8_t* p, std::uint16_t v) const;
  void Put32(std::uint8_t* p, std::uint32_t v) const;

 private:
  TiffStructure(const ByteSource& source, bool little, std::uint32_t first)
      : source_(&source), little_(little), first_(first) {}
  const ByteSource* source_;
  bool little_;
  std::uint32_t first_;
};

}  // namespace quintaro
