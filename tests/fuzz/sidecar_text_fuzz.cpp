// The text files beside a picture (.qvc geometry, .nfo and .ro/.rrc descriptions of the
// prepared copies): any bytes give values in their ranges or an invalid description, never
// a crash, and what was read is written and read back as the same values.

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "services/sidecars/edit_geometry.h"
#include "services/sidecars/prepared_descriptions.h"
#include "services/sidecars/sidecar_text.h"

namespace {

using namespace quintaro;

// Written lines go through the file's text once more, as a reader finds them.
std::vector<std::string> Reread(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return SplitSidecarLines(text);
}

void CheckGeometry(const std::vector<std::string>& lines) {
  const TEditGeometry read = ParseGeometryLines(lines, "fuzz.qvc");
  if (!IsPercentCrop(read.CropRectangle)) fuzz::Fault("a read crop lies outside the picture");
  if (!IsQuarterTurn(read.OrientationCorectionAngle)) fuzz::Fault("a read quarter turn is none");
  if (std::fabs(read.RotationAngle) > kMaxRotationAngle || std::fabs(read.LensDistortion) > kMaxLensDistortion ||
      std::abs(read.PerspectiveCorrection) > kMaxPerspectiveCorrection)
    fuzz::Fault("a read geometry value is out of its range");
  // Numbers are written with 15 digits: from the first write on they stay as they are.
  const TEditGeometry written = ParseGeometryLines(Reread(GeometryLines(read)), "fuzz.qvc");
  if (ParseGeometryLines(Reread(GeometryLines(written)), "fuzz.qvc") != written)
    fuzz::Fault("a written geometry does not read back");
}

void CheckPreparedDescription(const std::vector<std::string>& lines) {
  const TPreparedDescription read = ParsePreparedDescription(lines);
  if (!read.Valid) return;
  if (!IsPercentCrop(read.Crop) || !IsQuarterTurn(read.Orientation, kLargestOrientationSum))
    fuzz::Fault("a valid description holds values out of range");
  if (!SameDescription(ParsePreparedDescription(Reread(PreparedDescriptionLines(read))), read))
    fuzz::Fault("a written description does not read back");
}

void CheckScreenCopyDescription(const std::vector<std::string>& lines) {
  const TScreenCopyDescription read = ParseScreenCopyDescription(lines);
  if (!read.Valid) return;
  const TScreenCopyDescription again = ParseScreenCopyDescription(Reread(ScreenCopyDescriptionLines(read)));
  if (!again.Valid || again.Width != read.Width || again.Height != read.Height ||
      again.Orientation != read.Orientation)
    fuzz::Fault("a written screen copy description does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::vector<std::string> lines =
      SplitSidecarLines(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckGeometry(lines);
  CheckPreparedDescription(lines);
  CheckScreenCopyDescription(lines);
  return 0;
}
