#pragma once
// Screen-sized copies of a picture for the editor's screen engine: the working file turned
// upright ("ro_") and the prepared copy ("rrc_"), both cached between sessions because
// decoding and resampling a photograph takes long. Both are fitted into the
// picture area of the main window; small pictures are enlarged.

#include <filesystem>
#include <optional>

#include "platform/bitmap.h"
#include "platform/image_file.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/prepared_copy.h"

namespace quintaro {

struct TScreenBox {
  int Width = 1;
  int Height = 1;
  friend bool operator==(const TScreenBox&, const TScreenBox&) = default;
};

// The picture area of a main window of this size: its width minus 301 and its height
// minus 55, at least 1 x 1.
TScreenBox ScreenBoxOfWindow(int windowWidth, int windowHeight);

// The size of a width x height picture fitted into the box, keeping its shape and touching
// the box on one side (sizes rounded half to even, at least 1).
PictureSize FitIntoBox(int width, int height, TScreenBox box);

// Makes or reuses the screen-sized copy of the working file, turned by its Exif
// orientation plus the user's quarter turns, into `originalResizedToScreenSize`. The cache
// ("ro_" and its ".ro") is reused when the description is valid, names this orientation and
// the size the picture fits the box at now, and the "ro_" decodes to that size; else the
// copy is made and the cache written (under the picture's lock). Logs the editor's loading
// steps. Throws when the sidecar folder cannot be made ("Quintaro can't be created.") or
// the picture cannot be read; the bitmap is then unchanged. Returns true when the cache
// was used.
bool RememberOriginalResized(Bitmap& originalResizedToScreenSize, const std::filesystem::path& workingFile,
                             int orientationCorrection, TScreenBox box);

// The cached copy RememberOriginalResized would reuse now (read under the picture's lock),
// or nothing.
std::optional<Bitmap> CurrentOriginalResized(const std::filesystem::path& workingFile, int orientationCorrection,
                                             TScreenBox box);
// A stand-in while RememberOriginalResized makes the copy elsewhere: the working file
// decoded reduced by its DCT scaling (a JPEG) to no less than the fitted size, turned like
// the copy and fitted to the copy's size. Nothing is written. Throws when the picture cannot
// be read.
Bitmap QuickOriginalResized(const std::filesystem::path& workingFile, int orientationCorrection, TScreenBox box);

struct TPreparedScreenImage {
  TPreparedCopy copy;
  Bitmap screenImage;  // the prepared copy fitted into the box
  // Asked for and the prepared copy made from the working file: the screen copy of the whole
  // picture made from the picture decoded for it and saved, as RememberOriginalResized makes
  // and saves it.
  std::optional<Bitmap> originalResized;
};

// Makes the prepared copy when its description does not match the geometry (see
// EnsurePreparedCopy), then the screen-sized prepared copy: fitted, saved as "rrc_" with its
// ".rrc" description. The "rrc_" an earlier load saved is read back instead when the prepared
// copy was not made again since it was saved and it has this orientation and the size the
// copy fits the box at: decoding the whole prepared copy at every opening held the window
// up. Throws like EnsurePreparedCopy.
TPreparedScreenImage PrepairRotatedRedEyeRemovedImage(const std::filesystem::path& workingFile,
                                                      const TEditGeometry& geometry, TScreenBox box,
                                                      bool originalResizedWanted = false);

}  // namespace quintaro
