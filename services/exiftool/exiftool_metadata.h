#pragma once
// Picture metadata through ExifTool: reading parses what "exiftool -g" prints on standard
// output (nothing is written beside the picture); writing sets rating, keywords and user
// comment. The program is the setting ExifToolPath (Debian's exiftool by default).

#include <QHash>
#include <QString>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process_runner.h"

namespace quintaro {

// Tag name (ExifTool's descriptive name: "Shutter Speed", "Rating") to value text, in the
// order ExifTool printed them. Names compare case-sensitively.
class TMetadataMap {
 public:
  // False (and nothing changes) when the name is there already: the first one wins.
  bool Add(const QString& name, const QString& value);
  // Replaces the value, or adds the tag at the end.
  void Set(const QString& name, const QString& value);
  // Nothing when the tag is missing.
  void Remove(const QString& name);
  bool Contains(const QString& name) const { return index_.contains(name); }
  // Empty when missing.
  QString Value(const QString& name) const;
  const std::vector<std::pair<QString, QString>>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<QString, QString>> entries_;
  QHash<QString, std::size_t> index_;
};

inline constexpr std::chrono::milliseconds kExifToolReadTimeOut{10000};
// Writes are not waited for by anyone, but a hung tool must not hold the queue for ever.
inline constexpr std::chrono::milliseconds kExifToolWriteTimeOut{60000};
// A picture's report is some kilobytes; a longer one is refused.
inline constexpr std::size_t kExifToolOutputLimit = std::size_t{4} << 20;
// Keywords and comments are cut to this many bytes of UTF-8.
inline constexpr std::size_t kMetadataTextLimit = 255;

// The ExifTool the settings name.
std::filesystem::path ExifToolProgram();

ProcessOptions ExifToolReadCommand(const std::filesystem::path& picture);
ProcessOptions ExifToolWriteCommand(const std::filesystem::path& picture, int rating,
                                    const QString& keywords, const QString& userComments);

// Lines "<name>: <value>" (ExifTool pads names to 32 columns) become tags, names and values
// trimmed; group headings ("---- EXIF ----") and other lines without a colon are skipped.
// Then "Shutter Speed" gets " s" when it does not end in "s", "Aperture" gets "f/" in front
// when it does not begin with it, and "Focal Length" gets " mm" when it names no unit.
TMetadataMap ParseExifToolOutput(std::string_view utf8);

// Runs ExifTool on `picture` (at most kExifToolReadTimeOut) and parses its output; throws
// ProcessFailure with the tool's error output when it is missing or fails, and when its
// report is longer than kExifToolOutputLimit.
TMetadataMap ReadMetadataWithExifTool(const std::filesystem::path& picture);

// The longest start of `text` of at most `maxBytes` bytes that ends on a character
// boundary (never half a UTF-8 sequence).
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace quintaro
