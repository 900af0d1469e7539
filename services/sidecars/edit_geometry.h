#pragma once
// The geometry of an edit that lives beside the parameter record: the crop in percent of
// the picture (with fractions), the straightening angle, the user's quarter turns, lens and
// perspective correction; and its text file ".qvc" (Top, Left, Bottom, Right, angle, quarter
// turns, lens, perspective, one per line).

#include <filesystem>
#include <string>
#include <vector>

#include "platform/percent_rect.h"

namespace quintaro {

inline constexpr PercentRect kFullPictureCrop{0.0, 0.0, 100.0, 100.0};

inline constexpr double kMaxRotationAngle = 45.0;   // degrees either way
inline constexpr double kMaxLensDistortion = 100.0;  // slider units either way
inline constexpr int kMaxPerspectiveCorrection = 100;

struct TEditGeometry {
  double RotationAngle = 0.0;         // degrees, positive turns counter-clockwise
  int OrientationCorectionAngle = 0;  // the user's quarter turns: 0, 90, 180 or 270
  double LensDistortion = 0.0;
  int PerspectiveCorrection = 0;
  PercentRect CropRectangle = kFullPictureCrop;
  friend bool operator==(const TEditGeometry&, const TEditGeometry&) = default;
};

// 0, 90, 180 or 270 (for a sum of two quarter turns: up to 540).
bool IsQuarterTurn(int degrees, int largest = 270);

// The file's values; each value outside its range or unreadable counts as 0. The crop is
// read to a ten-thousandth of a percent (as it is kept); a crop line
// that is missing, unreadable or out of range gives the full picture and the log line
// "Loading Crop and Rotation Data Exception"; a quarter turn that is none is logged too.
TEditGeometry ParseGeometryLines(const std::vector<std::string>& lines, const std::filesystem::path& file);
std::vector<std::string> GeometryLines(const TEditGeometry& geometry);

struct TGeometryFile {
  bool found = false;  // the file exists and could be read
  TEditGeometry geometry;
};
// A missing file gives found = false; one that exists but cannot be read logs "Loading
// Crop and Rotation Data Exception" and counts as missing.
TGeometryFile ReadGeometryFile(const std::filesystem::path& file);
void WriteGeometryFile(const std::filesystem::path& file, const TEditGeometry& geometry);

}  // namespace quintaro
