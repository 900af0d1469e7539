/*
 * Settles which file can stand in for a picture before it is really opened, by testing files on
 * disk and falling through to the next source when one is absent. The result pairs the file with
 * the way it must be decoded, so the two have to be chosen together.
 */
#include "platform/image_file.h"
#include "editor/document/quick_preview.h"

#include <system_error>

#include "services/files/file_operations.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/prepared_descriptions.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The error code overload makes a path that cannot be queried count as absent instead of throwing.
bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}


}  // namespace

fs::path WorkingJpegNameOf(const fs::path& picture) {
  // The extension stays in the name: "a.cr2" gives "a.cr2.jpg", which cannot collide with that of
  // "a.nef".
  return SidecarFolderOf(picture) / (picture.filename().string() + ".jpg");
}

TQuickPreviewChoice ChooseQuickPreview(const fs::path& picture) {
  const bool jpeg = IsJpegName(picture);
  const fs::path working = NeedsWorkingJpeg(picture) ? WorkingJpegNameOf(picture) : picture;
  const fs::path screenCopy = ScreenCopyFileName(working);
  const fs::path description = ScreenCopyDescriptionFileName(working);
  // A screen copy left from an older state of the working picture fails here, and the choice falls
  // through.
  if (Exists(screenCopy) && Exists(description) && ReadScreenCopyDescription(description).Valid &&
      CopyIsCurrentFor(screenCopy, working))
    return {TQuickPreviewSource::ScreenCopy, screenCopy};
  if (!jpeg) {
    const fs::path workingJpeg = WorkingJpegNameOf(picture);
    if (Exists(workingJpeg)) return {TQuickPreviewSource::WorkingJpeg, workingJpeg};
    if (TFileOperations::FileIsRAW(picture)) return {TQuickPreviewSource::EmbeddedPreview, picture};
    return {TQuickPreviewSource::Picture, picture};
  }
  return {TQuickPreviewSource::Jpeg, picture};
}

}  // namespace quintaro
