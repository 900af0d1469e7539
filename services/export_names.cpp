/*
 * Builds the names a batch export writes to and steers them away from files it must keep.
 * ExportFileName joins the prefix, the base name and the suffix, reduces them to a plain name and
 * sets the extension. TExportOutputNames records the sources up front; for each picture Free then
 * picks a path, and Written records the file once it is there.
 */
#include "services/export_names.h"

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"
#include "services/file_operations.h"
#include "services/plain_file_name.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(const fs::path& file) {
  struct stat info {};
  // stat follows symbolic links, so a link to a picture, symbolic or hard, yields the same device
  // and inode as the picture itself.
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return std::make_pair(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino));
}

fs::path Canonical(const fs::path& path) {
  std::error_code ec;
  // The weak form also accepts a path whose last parts don't exist, which a picture without a
  // sidecar folder needs.
  fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : canonical;
}

std::string DateName(const fs::path& source, const TMetadataReader& readMetadata) {
  TMetadataMap tags;
  try {
    tags = readMetadata(source);
  } catch (const std::exception& e) {
    LogLine("The date of \"" + source.string() + "\" could not be read, its own name is kept: " + e.what());
    // An empty name makes ExportBaseName fall back to the source's own name, so unreadable
    // metadata doesn't stop the export.
    return {};
  }
  QString date = tags.Value(QString::fromUtf8(kCreateDateTag.data(), kCreateDateTag.size()));
  if (date.isEmpty()) date = tags.Value(QString::fromUtf8(kFileCreationDateTag.data(), kFileCreationDateTag.size()));
  // For example, "2015:03:08 09:05:07" becomes "2015-03-08 09-05-07".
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
  // PlainFileName returns its fallback unchanged, so the source's stem is reduced by a call of its
  // own first.
  const std::string name = PlainFileName(settings.FileNamePrefix + base + settings.FileNameSufix,
                                         kMaxExportStemBytes, PlainFileName(source.stem().string(), kMaxExportStemBytes, "picture"));
  return TFileOperations::ReplaceExtension(name, ExportExtension(settings.ExportFormat));
}

TExportOutputNames::TExportOutputNames(const std::vector<fs::path>& sources) {
  for (const fs::path& source : sources) {
    if (const auto id = FileIdentity(source)) files_.insert(*id);
    // A RAW or OpenEXR picture's working JPEG has a sidecar folder of its own inside.
    const fs::path sidecar = Canonical(source.parent_path() / kSidecarFolderName);
    sidecarFolders_.insert(sidecar);
    sidecarFolders_.insert(sidecar / kSidecarFolderName);
  }
}

bool TExportOutputNames::Protected(const fs::path& candidate) const {
  const auto id = FileIdentity(candidate);
  if (!id) return false;  // nothing there to replace
  return files_.contains(*id) || sidecarFolders_.contains(Canonical(candidate.parent_path()));
}

fs::path TExportOutputNames::Free(const fs::path& folder, const fs::path& name) const {
  fs::path candidate = folder / name;
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  // Free only looks and reserves nothing: two calls with the same name give the same path unless
  // the first output was written and passed to Written in between. With "a.jpeg" recorded, the
  // next picture of that name gets "a_2.jpeg".
  for (int n = 2; Protected(candidate); ++n) {
    if (n > 100000) throw std::runtime_error("No free name for \"" + (folder / name).string() + "\"");
    candidate = folder / (stem + "_" + std::to_string(n) + extension);
  }
  return candidate;
}

void TExportOutputNames::Written(const fs::path& output) {
  // The file must already exist, because its identity comes from the file system; otherwise
  // nothing is recorded.
  if (const auto id = FileIdentity(output)) files_.insert(*id);
}

}  // namespace quintaro
