/*
 * Keeps the notes that tell what a derived picture was made for: one for the prepared copy, one
 * for the screen copy, each a struct written as text lines and parsed back. EnsurePreparedCopy
 * describes the geometry it wants, reads the stored note and compares the two; a missing or
 * unreadable note comes back invalid, matches nothing and has the copy made again. Parsing
 * therefore refuses a doubtful angle, crop or turn, where the geometry file would put a default.
 */
#include "services/sidecars/prepared_descriptions.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/numeric.h"
#include "services/sidecars/sidecar_text.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The order of the text lines. It starts with the angle, unlike the geometry file, so the line
// numbers of the two must not be mixed.
enum DescriptionLine { dlRotation, dlTop, dlLeft, dlBottom, dlRight, dlOrientation, dlLens, dlPerspective, dlCount };
enum ScreenLine { slWidth, slHeight, slOrientation, slCount };

std::optional<int> IntegerAt(const std::vector<std::string>& lines, int index) {
  if (index >= static_cast<int>(lines.size())) return std::nullopt;
  return ParseSidecarInteger(lines[static_cast<std::size_t>(index)]);
}

std::optional<double> FloatAt(const std::vector<std::string>& lines, int index) {
  if (index >= static_cast<int>(lines.size())) return std::nullopt;
  return ParseSidecarFloat(lines[static_cast<std::size_t>(index)]);
}

// Missing, unreadable and too large all give 0: with a limit of 100, 150 becomes 0, not 100.
int SmallIntegerAt(const std::vector<std::string>& lines, int index, int largest) {
  const std::optional<int> value = IntegerAt(lines, index);
  return value && std::abs(*value) <= largest ? *value : 0;
}

}  // namespace

TPreparedDescription DescribePreparedCopy(const TEditGeometry& geometry, int exifAngle) {
  TPreparedDescription description;
  description.Valid = true;
  description.RotationAngle = geometry.RotationAngle;
  description.Crop = RoundToPercentSteps(geometry.CropRectangle);  // as it is read back
  // The sum is not brought back below 360: 270 + 270 stays 540, and 90 + 270 gives 360, which
  // differs from 0 although the picture stands the same way.
  description.Orientation = exifAngle + geometry.OrientationCorectionAngle;
  description.LensDistortion = RoundToIntClamped(geometry.LensDistortion, -100000, 100000);
  description.PerspectiveCorrection = geometry.PerspectiveCorrection;
  return description;
}

// Two invalid descriptions are not equal either, so a lost note can't pass for a match. The angles
// are compared as text because one of them has been through the file: digits that the writing
// drops must not make the copy look stale.
bool SameDescription(const TPreparedDescription& a, const TPreparedDescription& b) {
  // Crops are described and read in percent steps: equal numbers are equal writings.
  return a.Valid && b.Valid && FormatSidecarFloat(a.RotationAngle) == FormatSidecarFloat(b.RotationAngle) &&
         a.Crop == b.Crop && a.Orientation == b.Orientation && a.LensDistortion == b.LensDistortion &&
         a.PerspectiveCorrection == b.PerspectiveCorrection;
}

TPreparedDescription ParsePreparedDescription(const std::vector<std::string>& lines) {
  TPreparedDescription description;
  // The angle, crop and turn are required, so at least six lines; lens and perspective may be
  // absent and count as 0. This test also guards the direct access to the angle's line below.
  if (lines.size() <= dlOrientation) return {};
  const std::optional<double> rotation = ParseSidecarFloat(lines[dlRotation]);
  const std::optional<double> top = FloatAt(lines, dlTop), left = FloatAt(lines, dlLeft),
                              bottom = FloatAt(lines, dlBottom), right = FloatAt(lines, dlRight);
  // Written through the float formatter, so that text must stay readable as an integer.
  const std::optional<int> orientation = IntegerAt(lines, dlOrientation);
  if (!rotation || std::fabs(*rotation) > kMaxRotationAngle || !top || !left || !bottom || !right ||
      !orientation || !IsQuarterTurn(*orientation, kLargestOrientationSum))
    return {};
  // Rounded just as DescribePreparedCopy does, since SameDescription compares the crops with ==.
  const PercentRect crop = RoundToPercentSteps({*left, *top, *right, *bottom});
  if (!IsPercentCrop(crop)) return {};
  description.Valid = true;
  description.RotationAngle = *rotation;
  description.Crop = crop;
  description.Orientation = *orientation;
  description.LensDistortion = SmallIntegerAt(lines, dlLens, static_cast<int>(kMaxLensDistortion));
  description.PerspectiveCorrection = SmallIntegerAt(lines, dlPerspective, kMaxPerspectiveCorrection);
  return description;
}

// Valid is not written; parsing decides it anew from the lines.
std::vector<std::string> PreparedDescriptionLines(const TPreparedDescription& description) {
  std::vector<std::string> lines(dlCount);
  lines[dlRotation] = FormatSidecarFloat(description.RotationAngle);
  lines[dlTop] = FormatSidecarFloat(description.Crop.top);
  lines[dlLeft] = FormatSidecarFloat(description.Crop.left);
  lines[dlBottom] = FormatSidecarFloat(description.Crop.bottom);
  lines[dlRight] = FormatSidecarFloat(description.Crop.right);
  // Written as a floating-point value that is always whole.
  lines[dlOrientation] = FormatSidecarFloat(description.Orientation);
  lines[dlLens] = FormatSidecarInteger(description.LensDistortion);
  lines[dlPerspective] = FormatSidecarInteger(description.PerspectiveCorrection);
  return lines;
}

TPreparedDescription ReadPreparedDescription(const fs::path& file) {
  const std::optional<std::vector<std::string>> lines = ReadSidecarLines(file);
  return lines ? ParsePreparedDescription(*lines) : TPreparedDescription{};
}

// EnsurePreparedCopy removes the old note first and calls this after the copy is saved, so an
// interruption in between leaves a copy without a note, which is made again.
void WritePreparedDescription(const fs::path& file, const TPreparedDescription& description) {
  WriteSidecarLines(file, PreparedDescriptionLines(description));
}

TScreenCopyDescription ParseScreenCopyDescription(const std::vector<std::string>& lines) {
  const std::optional<int> width = IntegerAt(lines, slWidth), height = IntegerAt(lines, slHeight),
                           orientation = IntegerAt(lines, slOrientation);
  // No defaults here: a size below 1 or one bad line voids the whole note.
  if (!width || !height || !orientation || *width < 1 || *height < 1 ||
      !IsQuarterTurn(*orientation, kLargestOrientationSum))
    return {};
  return {true, *width, *height, *orientation};
}

std::vector<std::string> ScreenCopyDescriptionLines(const TScreenCopyDescription& description) {
  std::vector<std::string> lines(slCount);
  lines[slWidth] = FormatSidecarInteger(description.Width);
  lines[slHeight] = FormatSidecarInteger(description.Height);
  lines[slOrientation] = FormatSidecarFloat(description.Orientation);
  return lines;
}

TScreenCopyDescription ReadScreenCopyDescription(const fs::path& file) {
  const std::optional<std::vector<std::string>> lines = ReadSidecarLines(file);
  return lines ? ParseScreenCopyDescription(*lines) : TScreenCopyDescription{};
}

void WriteScreenCopyDescription(const fs::path& file, const TScreenCopyDescription& description) {
  WriteSidecarLines(file, ScreenCopyDescriptionLines(description));
}

}  // namespace quintaro
