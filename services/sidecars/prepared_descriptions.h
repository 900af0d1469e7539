#pragma once
// The text files that say how a prepared picture was made, so it is made again only when
// the geometry changed.
//
// ".nfo" beside the prepared copy, 8 lines: angle, crop Top, Left, Bottom, Right,
// orientation (Exif quarter turn plus the user's), lens rounded to a whole number,
// perspective. Valid when lines 0 to 5 are read and in range; lines 6 and 7 read as 0 when
// missing or unreadable.
// ".ro" and ".rrc" beside the screen-sized copies, 3 lines: width, height, orientation.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "services/sidecars/edit_geometry.h"

namespace quintaro {

// Orientations written here are the Exif quarter turn plus the user's.
inline constexpr int kLargestOrientationSum = 540;

struct TPreparedDescription {
  bool Valid = false;  // when false every value is 0
  double RotationAngle = 0.0;
  PercentRect Crop;
  int Orientation = 0;
  int LensDistortion = 0;
  int PerspectiveCorrection = 0;
};

// What a copy made now with this geometry is described as.
TPreparedDescription DescribePreparedCopy(const TEditGeometry& geometry, int exifAngle);
// Both valid and equal as written (the angle compared in its written form; the crop is kept
// in the steps it is written in).
bool SameDescription(const TPreparedDescription& a, const TPreparedDescription& b);

TPreparedDescription ParsePreparedDescription(const std::vector<std::string>& lines);
std::vector<std::string> PreparedDescriptionLines(const TPreparedDescription& description);
TPreparedDescription ReadPreparedDescription(const std::filesystem::path& file);
void WritePreparedDescription(const std::filesystem::path& file, const TPreparedDescription& description);

struct TScreenCopyDescription {
  bool Valid = false;
  int Width = 0;
  int Height = 0;
  int Orientation = 0;
};

TScreenCopyDescription ParseScreenCopyDescription(const std::vector<std::string>& lines);
std::vector<std::string> ScreenCopyDescriptionLines(const TScreenCopyDescription& description);
TScreenCopyDescription ReadScreenCopyDescription(const std::filesystem::path& file);
void WriteScreenCopyDescription(const std::filesystem::path& file, const TScreenCopyDescription& description);

}  // namespace quintaro
