#pragma once
// Names of the files a batch export writes: the subfolder of the run, each picture's name
// (its own, its number in the batch, or the date it was taken, between the prefix and the
// suffix, with the format's extension), and the guard that keeps an export from replacing
// any file already in its folder.

#include <QDateTime>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/export_settings.h"
#include "services/exiftool/exiftool_metadata.h"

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

// `folder`/`name`, or with "_2", "_3", ... before the extension while that name is taken
// by anything (a file, a folder, a link, even a broken one): an export never replaces a
// file, whether a picture it reads, a sidecar, its own output or an earlier export's.
std::filesystem::path FreeExportPath(const std::filesystem::path& folder, const std::filesystem::path& name);

}  // namespace quintaro
