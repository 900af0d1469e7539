#pragma once
// The prepared copy of a working file: the picture turned by its Exif orientation and the
// user's quarter turns, straightened, corrected for lens and perspective and cropped, so
// the engines never do geometry. It lies in the sidecar folder with a description (".nfo")
// of the geometry it was made with and is made again only when that differs.
//
// Quarter turns are lossless (every pixel kept, width and height swapped); only the
// straightening angle, lens and perspective go through the size-keeping transform, and
// not at all when the three are 0.

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/bitmap.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/prepared_descriptions.h"

namespace quintaro {

// Pictures of these extensions (any case) are read by the engines as they are.
bool EngineReadsExtension(const std::filesystem::path& file);

// Whether the engines need a prepared copy: any turn, straightening, lens or perspective
// correction, any crop other than the full picture, or an extension the engines do not
// read as it is.
bool PreparedCopyNeeded(const std::filesystem::path& workingFile, int exifAngle, const TEditGeometry& geometry);
// The same with the working file's own Exif orientation.
bool PreparedCopyNeeded(const std::filesystem::path& workingFile, const TEditGeometry& geometry);

// A copy made from `source` shows it: it was written after it. A picture written again since
// (Kelvaro's development of a RAW file, another program's edit) may keep its size and turn.
bool CopyIsCurrentFor(const std::filesystem::path& copy, const std::filesystem::path& source);

// The file the engines load: the prepared copy when one is needed, else the sidecar file
// of the working file's name when it exists, else the working file.
std::filesystem::path CurrentSourceFileName(const std::filesystem::path& workingFile, bool preparedCopyNeeded);

// The scale that keeps the lens correction's corners inside the picture: (H + 2y) / H with y
// the top of the corner the radial term alone reaches (lensCorrection = lens value / 2000),
// at most 1; 1 when that is 0 or less (a term no picture can absorb) or the picture is empty.
// The crop panel's preview and the prepared copy both use it, so they agree.
double LensCorrectionScale(const Bitmap& picture, double lensCorrection);

// Shown the picture turned upright, before it is corrected and cropped: the screen copy of
// the whole picture is made from it without decoding the file once more.
using TUprightPicture = std::function<void(const Bitmap& upright)>;

// The picture with the geometry applied (turns, transform, percent crop rounded half to
// even on (size - 1)); `upright`, when set, is shown it after the turns.
Bitmap MakePreparedBitmap(Bitmap picture, const TEditGeometry& geometry, int exifAngle,
                          const TUprightPicture& upright = {});

// Saves a prepared picture in the format its name's extension asks for (JPEG quality 95
// with `metadataSource`'s Exif made to describe it; TIFF uncompressed; a name whose
// extension no format is written for gets PNG data), atomically.
// A JPEG with `restartMarkers` has one before every row, so that its whole decode splits over
// the processors (the prepared copy; its small screen-sized image needs none).
void SavePreparedPicture(const Bitmap& picture, const std::filesystem::path& file,
                         const std::filesystem::path& metadataSource, bool restartMarkers = false);

// Whether SavePreparedPicture writes this name in a format that keeps every pixel (PNG data,
// uncompressed TIFF): decoding such a copy gives back the very picture saved.
bool PreparedFileKeepsEveryPixel(const std::filesystem::path& file);

struct TPreparedCopy {
  std::filesystem::path file;  // the prepared copy
  bool made = false;           // false: the existing copy matched
  // The picture just saved as the copy, when its format keeps every pixel: what decoding the
  // copy would give, without decoding it (a 24 MP PNG takes most of a second).
  std::optional<Bitmap> picture;
};

// Makes the prepared copy of the working file for this geometry unless the copy and a
// description that matches it exist; the copy and its description are written under the
// picture's lock, copy first, so they never disagree. Throws (ImageError, file errors,
// "Quintaro can't be created.") when the picture cannot be read or the files not written.
// `upright` is shown the working file's picture turned upright when the copy is made from it
// (not from a sidecar source).
TPreparedCopy EnsurePreparedCopy(const std::filesystem::path& workingFile, const TEditGeometry& geometry,
                                 const TUprightPicture& upright = {});

// Makes the prepared copy of `workingFile` into `target` without description or lock: for
// pictures in a private folder. `upright` as above. Returns the picture saved when `target`
// keeps every pixel (see PreparedFileKeepsEveryPixel), else nothing.
std::optional<Bitmap> MakePreparedCopyFile(const std::filesystem::path& workingFile, const TEditGeometry& geometry,
                          const std::filesystem::path& target, const TUprightPicture& upright = {});

}  // namespace quintaro
