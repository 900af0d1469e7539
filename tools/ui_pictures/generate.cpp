/*
 * Turns the picture catalogue into files, in catalogue order. Each entry names its subfolder and
 * file, and its make function draws the bitmap only when its turn comes, so one picture at a time
 * is held here.
 */
#include "tools/ui_pictures/generate.h"

#include "platform/atomic_file.h"
#include "platform/cursor_file.h"
#include "platform/image_file.h"
#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {

std::vector<std::filesystem::path> GenerateUiPictures(const std::filesystem::path& programFolder) {
  std::vector<std::filesystem::path> written;
  for (const UiPicture& picture : UiCatalogue()) {
    const std::filesystem::path folder = programFolder / picture.folder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / picture.fileName;
    const Bitmap bitmap = picture.make();
    if (picture.cursor) {
      WriteFileAtomically(file, EncodeCursor(bitmap, picture.hotX, picture.hotY));
    } else {
      SaveImageFile(bitmap, file);
    }
    // Reached only after a successful write; a throw ends the run and leaves the earlier pictures
    // on disk.
    written.push_back(file);
  }
  return written;
}

}  // namespace quintaro::ui_pictures
