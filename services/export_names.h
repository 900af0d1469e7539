#pragma once
// Names of the files a batch export writes: the subfolder of the run, each picture's name
// (its own, its number in the batch, or the date it was taken, between the prefix and the
// suffix, with the format's extension), and the guard that keeps an export from replacing
// the pictures it reads, their sidecar files or its own earlier outputs.

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/export_settings.h"
#include "services/exiftool_metadata.h"

namespace quintaro {

// Reads a picture's metadata (ExifTool in the program); throws when it cannot.
using TMetadataReader = std::function<TMetadataMap(const std::filesystem::path&)>;

// The metadata tags a date name is taken from, the first one with a value.
inline constexpr std::string_view kCreateDateTag = "Create Date";
inline constexpr std::string_view kFileCreationDateTag = "File Creation Date/Time";

// A name before its extension leaves room for the extension and a "_<n>" of a taken name.
inline constexpr std::size_t kMaxExportStemBytes = 240;

// "<year>-<month>-<day>-<hour>-<minute>-<second>" without leading zeros (2015-3-8-9-5-7).
std::string ExportSubfolderName(const QDateTime& when);

// "jpeg", "tiff" or "png".
std::string_view ExportExtension(TExportFormat format);

// The name before prefix and suffix: the source's own name without its extension, the
// running number `k`, or the date from the metadata with ':', '/' and '\' as '-' (the own
// name when there is no date or it cannot be read).
std::string ExportBaseName(const std::filesystem::path& source, TFileNameChanges changes, int k,
                           const TMetadataReader& readMetadata);

// Prefix + base + suffix reduced to a plain file name, its text from the last dot on
// replaced by the format's extension (a dot and the extension appended when it has none).
std::filesystem::path ExportFileName(const std::filesystem::path& source, const TExportSettings& settings,
                                     int k, const TMetadataReader& readMetadata);

// The files one export must never replace: the selected pictures (by the file they are, so
// links count too), the files in their sidecar folders, and what this export has written.
class TExportOutputNames {
 public:
  explicit TExportOutputNames(const std::vector<std::filesystem::path>& sources);

  // `folder`/`name`, or with "_2", "_3", ... before the extension when that file is one of
  // those. Any other existing file is replaced by the export.
  std::filesystem::path Free(const std::filesystem::path& folder, const std::filesystem::path& name) const;
  // Marks a file this export wrote.
  void Written(const std::filesystem::path& output);

 private:
  bool Protected(const std::filesystem::path& candidate) const;

  std::set<std::pair<std::uint64_t, std::uint64_t>> files_;  // device and inode
  std::set<std::filesystem::path> sidecarFolders_;          // canonical
};

}  // namespace quintaro
