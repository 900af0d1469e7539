/*
 * Turns an edit's geometry into eight text lines and back. Both directions index the lines through
 * one enum, so its order is the file format and a reordering would misread existing files. Reading
 * is forgiving: a bad number falls back to 0 by itself, while the four crop edges stand or fall
 * together. Nothing here takes the picture's lock; the history code holds it around both the read
 * and the write.
 */
#include "services/sidecars/edit_geometry.h"

#include <cmath>
#include <optional>
#include <system_error>

#include "platform/log.h"
#include "services/sidecars/sidecar_text.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCropReadFailure = "Loading Crop and Rotation Data Exception";

// Line numbers of the file.
enum GeometryLine { glTop, glLeft, glBottom, glRight, glRotation, glOrientation, glLens, glPerspective, glCount };

// A file with fewer lines gives nothing for the rest, so a short one still yields the values it
// has.
std::optional<std::string> LineAt(const std::vector<std::string>& lines, int index) {
  if (index >= static_cast<int>(lines.size())) return std::nullopt;
  return lines[static_cast<std::size_t>(index)];
}

std::optional<int> IntegerAt(const std::vector<std::string>& lines, int index) {
  const std::optional<std::string> line = LineAt(lines, index);
  return line ? ParseSidecarInteger(*line) : std::nullopt;
}

std::optional<double> FloatAt(const std::vector<std::string>& lines, int index) {
  const std::optional<std::string> line = LineAt(lines, index);
  return line ? ParseSidecarFloat(*line) : std::nullopt;
}

// An outlier becomes 0 rather than the nearest limit: an angle of 60 with a limit of 45 gives 0,
// not 45. NaN fails the comparison and gives 0 too.
double FloatInRange(std::optional<double> value, double largest) {
  return value && std::fabs(*value) <= largest ? *value : 0.0;
}

}  // namespace

// The sign test is needed because -90 % 90 is 0 as well.
bool IsQuarterTurn(int degrees, int largest) { return degrees >= 0 && degrees <= largest && degrees % 90 == 0; }

TEditGeometry ParseGeometryLines(const std::vector<std::string>& lines, const fs::path& file) {
  TEditGeometry geometry;
  geometry.RotationAngle = FloatInRange(FloatAt(lines, glRotation), kMaxRotationAngle);
  geometry.LensDistortion = FloatInRange(FloatAt(lines, glLens), kMaxLensDistortion);
  const std::optional<int> perspective = IntegerAt(lines, glPerspective);
  if (perspective && std::abs(*perspective) <= kMaxPerspectiveCorrection)
    geometry.PerspectiveCorrection = *perspective;
  // A missing or unreadable line leaves 0 silently; only a number such as 45 is logged.
  if (const std::optional<int> turn = IntegerAt(lines, glOrientation)) {
    if (IsQuarterTurn(*turn))
      geometry.OrientationCorectionAngle = *turn;
    else
      LogLine("The quarter turn " + std::to_string(*turn) + " in " + file.string() + " is none; 0 is used");
  }
  const std::optional<double> top = FloatAt(lines, glTop), left = FloatAt(lines, glLeft),
                              bottom = FloatAt(lines, glBottom), right = FloatAt(lines, glRight);
  const PercentRect crop =
      top && left && bottom && right ? RoundToPercentSteps({*left, *top, *right, *bottom}) : PercentRect{};
  if (IsPercentCrop(crop))
    geometry.CropRectangle = crop;
  else
    LogLine(kCropReadFailure);
  return geometry;
}

std::vector<std::string> GeometryLines(const TEditGeometry& geometry) {
  std::vector<std::string> lines(glCount);
  // In the steps it is read in; a whole percent is written as before, as a whole number.
  const PercentRect crop = RoundToPercentSteps(geometry.CropRectangle);
  lines[glTop] = FormatSidecarFloat(crop.top);
  lines[glLeft] = FormatSidecarFloat(crop.left);
  lines[glBottom] = FormatSidecarFloat(crop.bottom);
  lines[glRight] = FormatSidecarFloat(crop.right);
  lines[glRotation] = FormatSidecarFloat(geometry.RotationAngle);
  lines[glOrientation] = FormatSidecarInteger(geometry.OrientationCorectionAngle);
  lines[glLens] = FormatSidecarFloat(geometry.LensDistortion);
  lines[glPerspective] = FormatSidecarInteger(geometry.PerspectiveCorrection);
  return lines;
}

TGeometryFile ReadGeometryFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  const std::optional<std::vector<std::string>> lines = ReadSidecarLines(file);
  if (!lines) {
    LogLine(kCropReadFailure);
    return {};
  }
  // The file counts as found even when values inside it were replaced by defaults.
  return {true, ParseGeometryLines(*lines, file)};
}

void WriteGeometryFile(const fs::path& file, const TEditGeometry& geometry) {
  WriteSidecarLines(file, GeometryLines(geometry));
}

}  // namespace quintaro
