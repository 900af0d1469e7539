#pragma once
// The cheap picture shown at once while stepping through the folder, before the real
// opening: the first source that exists of the screen-sized copy of an earlier opening,
// the working JPEG of a RAW or OpenEXR picture opened before, the camera's embedded
// preview of a RAW picture, the picture itself. Deciding touches no file but by reading.

#include <filesystem>

namespace quintaro {

enum class TQuickPreviewSource {
  ScreenCopy,       // "ro_" of an earlier opening: decoded as JPEG
  WorkingJpeg,      // the working JPEG of a picture opened before: decoded as JPEG
  EmbeddedPreview,  // a RAW never opened: its camera preview, extracted first
  Picture,          // any other picture: read by the picture loader
  Jpeg,             // a JPEG: the file itself, decoded as JPEG
};

struct TQuickPreviewChoice {
  TQuickPreviewSource source = TQuickPreviewSource::Jpeg;
  std::filesystem::path file;  // what is decoded (for EmbeddedPreview: the RAW file)
};

// The working JPEG name of a picture that is not a JPEG, without making its folder.
std::filesystem::path WorkingJpegNameOf(const std::filesystem::path& picture);

TQuickPreviewChoice ChooseQuickPreview(const std::filesystem::path& picture);

}  // namespace quintaro
