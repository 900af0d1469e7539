#pragma once
// The six brushes of the engine and the files their masks live in. A mask file is a PNG in
// the picture's sidecar folder named after the source file and the brush; the editor writes
// these files and the engine reads them when it prepares the picture.

#include <array>
#include <filesystem>
#include <string_view>

namespace quintaro {

class Bitmap;

enum class Brush { Lighten, Darken, Soften, Sharpen, Saturation, RedEyesRemoval };
inline constexpr int kBrushCount = 6;

struct BrushDescription {
  Brush brush;
  std::string_view name;
  // Suffix of the mask file (the lighten brush's misspelling is part of the file format).
  std::string_view fileSuffix;
  // The working mask is resampled with the fast linear filter (else linear), on assignment
  // and at every new result size alike, so a mask looks the same however it got its size.
  bool fastLinearOnAssign;
  // Its getter keeps the working mask the size of the working image.
  bool followsWorkingImage;
  // Its effect reaches where the mask is black: the saturation brush lowers the saturation of
  // the whole picture once anything is painted, and brings the colours back where it is.
  bool actsWhereBlack;
};

// In the order the engine reads them.
inline constexpr std::array<BrushDescription, kBrushCount> kBrushes{{
    {Brush::Lighten, "Lighten", "_lignten.png", false, true, false},
    {Brush::Darken, "Darken", "_darken.png", true, true, false},
    {Brush::Soften, "Soften", "_soften.png", false, false, false},
    {Brush::Sharpen, "Sharpen", "_sharpen.png", false, true, false},
    {Brush::Saturation, "Saturation", "_saturation.png", false, false, true},
    {Brush::RedEyesRemoval, "RedEyesRemoval", "_redeyesremoval.png", false, false, false},
}};

constexpr const BrushDescription& DescriptionOf(Brush brush) {
  return kBrushes[static_cast<int>(brush)];
}

// The mask file of `brush` for the source picture `source`: beside the picture when its
// folder path already contains "Quintaro" (a working file in the sidecar folder), else in the
// sidecar folder "Quintaro" beside it; the file name is the source's name with its extension
// followed by the brush's suffix. Empty when `source` is empty.
std::filesystem::path BrushMaskFileName(const std::filesystem::path& source, Brush brush);

// An 8-bit grey mask with a pixel that is not black: a brush with such a mask is assigned.
bool MaskHasPaint(const Bitmap& grey);

// Writes an 8-bit grey mask as the file the engine reads: 24-bit PNG with the grey value in
// all three channels. Masks are written on the window's thread (each time the mouse leaves
// the picture in a brush mode, and for every painted brush at a turn or a crop), so at zlib's
// default level: about a quarter of the densest level's time (some 60 against 220 ms for a
// painted 1538 x 1025 mask) for a quarter more bytes. Throws ImageError.
void SaveBrushMaskFile(const Bitmap& mask, const std::filesystem::path& file);

}  // namespace quintaro
