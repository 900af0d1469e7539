/*
 * Maps a picture to its working file, and the working file to the paths of what is stored about
 * it. Callers go through WorkingFileOf first, because the other functions take the folder from the
 * parent of the path they are given: with a RAW picture itself they would look one folder too
 * high.
 */
#include "services/sidecars/sidecar_names.h"

#include <QString>

#include <stdexcept>
#include <system_error>

#include "services/files/file_operations.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

fs::path InSidecar(const fs::path& workingFile, const std::string& name) {
  return SidecarFolderOf(workingFile) / name;
}

std::string NameOf(const fs::path& file) { return file.filename().string(); }

}  // namespace

bool NeedsWorkingJpeg(const fs::path& picture) {
  return TFileOperations::FileIsRAW(picture) || TFileOperations::FileIsEXR(picture);
}

fs::path WorkingFileOf(const fs::path& picture) {
  return NeedsWorkingJpeg(picture) ? TFileOperations::JpgFileName(picture) : picture;
}

fs::path SidecarFolderOf(const fs::path& workingFile) {
  return workingFile.parent_path() / kSidecarFolderName;
}

fs::path HistoryFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, NameOf(workingFile) + ".qvh");
}

fs::path GeometryFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, NameOf(workingFile) + ".qvc");
}

fs::path PreparedCopyFileName(const fs::path& workingFile) {
  return TFileOperations::RotatedFileName(workingFile);
}

fs::path PreparedDescriptionFileName(const fs::path& workingFile) {
  return PreparedCopyFileName(workingFile).string() + ".nfo";
}

fs::path ScreenCopyFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, "ro_" + NameOf(workingFile));
}

fs::path ScreenCopyDescriptionFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, NameOf(workingFile) + ".ro");
}

// Only the last component of the prepared copy's path is used, so the result lies in the sidecar
// folder wherever that copy is.
fs::path ScreenPreparedCopyFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, "rrc_" + NameOf(PreparedCopyFileName(workingFile)));
}

fs::path ScreenPreparedDescriptionFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, NameOf(PreparedCopyFileName(workingFile)) + ".rrc");
}

fs::path SidecarSourceFileName(const fs::path& workingFile) {
  return InSidecar(workingFile, NameOf(workingFile));
}

void MakeSidecarFolder(const fs::path& workingFile) {
  const fs::path folder = SidecarFolderOf(workingFile);
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The error of create_directories is not looked at: a folder that stands there already is fine,
  // and this test alone decides whether to throw.
  if (!fs::is_directory(folder, ec))
    throw std::runtime_error(TranslateText(QStringLiteral("Quintaro can't be created.")).toStdString());
}

}  // namespace quintaro
