#pragma once
// A film-roll thumbnail of one picture. Its source is the picture's working JPEG when that
// file exists (a JPEG itself; a RAW or OpenEXR picture opened before); else for a camera
// RAW file the camera's embedded preview; else the picture file. The preview is extracted
// into a private folder of its own under the temporary folder, so no other thumbnail and
// no other reader ever meets it, and removed with that folder. Any thread.

#include <filesystem>
#include <functional>

#include "platform/bitmap.h"

namespace quintaro {

enum class TThumbnailSource { tsWorkingJpeg, tsEmbeddedPreview, tsPicture };

// Writes the embedded preview of a RAW file to the second name; false when it has none
// (TDcrawRunner::ExtractJPG in the program).
using TPreviewExtractor = std::function<bool(const std::filesystem::path& raw, const std::filesystem::path& jpeg)>;

struct TThumbnailMaker {
  // The folder the private preview folders are made in (the program's temporary folder).
  std::filesystem::path tempFolder;
  TPreviewExtractor extractPreview;

  // The source the thumbnail of `picture` comes from (without extracting anything).
  static TThumbnailSource SourceOf(const std::filesystem::path& picture);
  // The picture decoded (a JPEG reduced while decoding), shrunk to fit 150 x 150 (a
  // smaller picture keeps its size) and turned upright by its Exif orientation. Throws ImageError when the source cannot be read and
  // ProcessFailure when dcraw cannot be started; an extraction that gives no preview falls
  // back to the picture file.
  Bitmap Make(const std::filesystem::path& picture) const;
};

// The program's maker: the temporary folder and dcraw.
TThumbnailMaker ProgramThumbnailMaker();

// `picture` shrunk to fit width x height (area average), never enlarged, at least one pixel
// on each side.
Bitmap FitInto(const Bitmap& picture, int width, int height);

}  // namespace quintaro
