/*
 * Builds the names of exported files, from the chosen naming scheme down to a path that is still
 * free. ExportFileName takes the middle part from ExportBaseName, puts the prefix and suffix
 * around it and reduces the whole before the extension goes on. FreeExportPath is a separate step
 * that looks at the disk, so it belongs right before the write.
 */
#include "services/export/export_names.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"
#include "services/files/file_operations.h"
#include "services/export/plain_file_name.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// An empty result, from a reader that throws or from two tags without a value, makes
// ExportBaseName fall back to the source's own stem.
std::string DateName(const fs::path& source, const TMetadataReader& readMetadata) {
  TMetadataMap tags;
  try {
    tags = readMetadata(source);
  } catch (const std::exception& e) {
    LogLine("The date of \"" + source.string() + "\" could not be read, its own name is kept: " + e.what());
    return {};
  }
  QString date = tags.Value(QString::fromUtf8(kCreateDateTag.data(), kCreateDateTag.size()));
  if (date.isEmpty()) date = tags.Value(QString::fromUtf8(kFileCreationDateTag.data(), kFileCreationDateTag.size()));
  // "2015:03:08 09:05:07" becomes "2015-03-08 09-05-07"; a slash left in would split the name into
  // folders.
  for (const QChar c : {QChar(':'), QChar('/'), QChar('\\')}) date.replace(c, QChar('-'));
  return date.toStdString();
}

}  // namespace

std::string ExportSubfolderName(const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  return QStringLiteral("%1-%2-%3-%4-%5-%6")
      .arg(d.year())
      .arg(d.month())
      .arg(d.day())
      .arg(t.hour())
      .arg(t.minute())
      .arg(t.second())
      .toStdString();
}

std::string_view ExportExtension(TExportFormat format) {
  switch (format) {
    case TExportFormat::exfTIFF: return "tiff";
    case TExportFormat::exfPNG: return "png";
    case TExportFormat::exfJPEG: break;
  }
  return "jpeg";
}

std::string ExportBaseName(const fs::path& source, TFileNameChanges changes, int k,
                           const TMetadataReader& readMetadata) {
  switch (changes) {
    case TFileNameChanges::fncNumberInABatch: return std::to_string(k);
    case TFileNameChanges::fncDateAndTimeFromExifData:
      if (std::string date = DateName(source, readMetadata); !date.empty()) return date;
      break;
    case TFileNameChanges::fncDontChange: break;
  }
  return source.stem().string();
}

fs::path ExportFileName(const fs::path& source, const TExportSettings& settings, int k,
                        const TMetadataReader& readMetadata) {
  const std::string base = ExportBaseName(source, settings.FileNameChanges, k, readMetadata);
  const std::string name = PlainFileName(settings.FileNamePrefix + base + settings.FileNameSufix,
                                         kMaxExportStemBytes, PlainFileName(source.stem().string(), kMaxExportStemBytes, "picture"));
  return TFileOperations::ReplaceExtension(name, ExportExtension(settings.ExportFormat));
}

namespace {

// An entry whose status cannot be read has a type other than not_found, so it counts as taken too.
bool Taken(const fs::path& candidate) {
  std::error_code ec;
  return fs::symlink_status(candidate, ec).type() != fs::file_type::not_found;
}

}  // namespace

fs::path FreeExportPath(const fs::path& folder, const fs::path& name) {
  fs::path candidate = folder / name;
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  // Each try starts again from the first stem, so "a.jpeg" leads to "a_2.jpeg" and "a_3.jpeg", not
  // "a_2_3.jpeg".
  for (int n = 2; Taken(candidate); ++n) {
    // Ends the loop when every candidate looks taken, as in a folder whose entries cannot be read.
    if (n > 100000) throw std::runtime_error("No free name for \"" + (folder / name).string() + "\"");
    candidate = folder / (stem + "_" + std::to_string(n) + extension);
  }
  return candidate;
}

}  // namespace quintaro
