/*
 * Turns a crop between three forms: the stored percent rectangle, the frame in picture-area
 * pixels, and the columns and rows kept of the photo. The functions hold no state; each takes
 * rectangles by value and returns a new one. A stored crop becomes a frame, moves, Shift resizes
 * and node drags change it, and the way back leads through percent steps, with locked proportions
 * corrected in the photo's own pixels. The layout function places the blinds, nodes, buttons and
 * thirds from the same frame, and the last helpers word the size.
 */
#include "editor/crop/crop_frame.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/numeric.h"
#include "services/sidecars/edit_geometry.h"

namespace quintaro {

// Custom has to stay last, because the row lookup falls back to the last entry. Its 0 : 0 marks
// free proportions, and callers test the width for 0 before they divide by it.
const std::array<TCropProportionRow, 8> kCropProportionRows{{
    {cp10to15, "btnCropSize10to15", "10:15", "rb2To3", "lbl2To3", "2 : 3", 10, 15},
    {cp15to10, "btnCropSize15to10", "15:10", "rb3To2", "lbl3To2", "3 : 2", 15, 10},
    {cp3to4, "btnCropSize3to4", "3 : 4", "rb3To4", "lbl3To4", "3 : 4", 3, 4},
    {cp4to3, "btnCropSize4to3", "4 : 3", "rb4To3", "lbl4To3", "4 : 3", 4, 3},
    {cpA4Landscape, "btnCropSizeA4Landscape", "A4 Land.", "rbA4Landscape", "lblA4Lanscape",
     "A4 Landscape", 210, 297},
    {cpA4Portrait, "btnCropSizeA4Portrait", "A4 Port.", "rbA4Portrait", "lblA4Portrait",
     "A4 Portrait", 297, 210},
    {cpSquare, "btnCropSizeSquare", "Square", "rbSquare", "lblSquare", "Square", 1, 1},
    {cpCustom, "btnCustomCropSize", "Custom", "rbCustom", "lblCustom", "Custom", 0, 0},
}};

const TCropProportionRow& CropProportionRow(TCropProportions proportions) {
  for (const TCropProportionRow& row : kCropProportionRows)
    if (row.proportions == proportions) return row;
  return kCropProportionRows.back();
}

namespace {

// The frame's buttons: 48 + 2 pixels apart along a row, 25 pixels between rows.
constexpr int kProportionStep = 50;
constexpr int kCropRowStep = 25;

// Half the int range is the limit, so that adding two rounded lengths still fits in an int.
int Round(double value) { return RoundToIntClamped(value, INT_MIN / 2, INT_MAX / 2); }

TViewRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

}  // namespace

TViewRect CropFrameFromStoredCrop(PercentRect crop, TViewSize shown, TViewSize control) {
  const int Wc = control.Width, Hc = control.Height;
  if (crop.bottom == 0) return CropFrameOverPicture(crop, DisplayedPictureRect(Wc, Hc, shown.Width, shown.Height));
  return CropFrameOverPicture(crop, CentredInBox(Wc, Hc, FitSizeIntoBox(shown.Width, shown.Height, Wc, Hc)));
}

// Percentages are taken of R's size and then shifted by its corner: with R 600 wide from 10, a
// crop of 25 to 75 starts at 10 + 150 = 160 and is 300 wide. Bottom 0 has to be tested before the
// validity check, since it means a crop never set and has a rectangle of its own.
TViewRect CropFrameOverPicture(PercentRect crop, TViewRect R) {
  if (crop.bottom == 0) return {R.Left, R.Top, R.Right, R.Bottom - 1};
  if (!IsPercentCrop(crop)) crop = kFullPictureCrop;
  const int fw = R.Width(), fh = R.Height();
  return Bounds(R.Left + Round(fw * crop.left / 100.0), R.Top + Round(fh * crop.top / 100.0),
                Round(fw * (crop.right - crop.left) / 100.0), Round(fh * (crop.bottom - crop.top) / 100.0));
}

// The size never changes, only the corner. In R from 0 to 600, a frame 200 wide at 350 moved by
// 100 stops at 400. The lower limit is applied last, so a frame larger than R lines up with R's
// left and top.
TViewRect MoveCropFrame(TViewRect frame, int dx, int dy, TViewRect R) {
  const int width = frame.Width(), height = frame.Height();
  const int left = std::max(R.Left, std::min(R.Right - width, frame.Left + dx));
  const int top = std::max(R.Top, std::min(R.Bottom - height, frame.Top + dy));
  return Bounds(left, top, width, height);
}

// Each side is judged alone, and a length that does not qualify is ignored, not clamped: 21 is
// taken, while 20 leaves the side as it was.
TViewRect ShiftResizeCropFrame(TViewRect frame, int x, int y, TViewRect R) {
  if (x > kMinimumCropFrameSide - 1 && R.Right - frame.Left >= x) frame.Right = frame.Left + x;
  if (y > kMinimumCropFrameSide - 1 && R.Bottom - frame.Top >= y) frame.Bottom = frame.Top + y;
  return frame;
}

TViewRect DragCropNode(TViewRect frame, int node, TViewPoint point, TViewRect R, TCropProportions proportions) {
  const bool left = node == 0 || node == 6 || node == 7;
  const bool right = node == 2 || node == 3 || node == 4;
  const bool top = node == 0 || node == 1 || node == 2;
  const bool bottom = node == 4 || node == 5 || node == 6;
  constexpr int side = kMinimumCropFrameSide;
  // Each moved edge stays inside the picture and 21 pixels from the opposite one, so the
  // frame never turns over or collapses (a crossed crop could not be opened again).
  if (left) frame.Left = std::clamp(point.X, R.Left, std::max(R.Left, frame.Right - side));
  if (right) frame.Right = std::clamp(point.X, std::min(R.Right, frame.Left + side), R.Right);
  if (top) frame.Top = std::clamp(point.Y, R.Top, std::max(R.Top, frame.Bottom - side));
  if (bottom) frame.Bottom = std::clamp(point.Y, std::min(R.Bottom, frame.Top + side), R.Bottom);
  return ApplyCropProportions(frame, proportions, R);
}

// The top-left corner stays put and the width decides. At 3 : 4 a width of 400 asks for a height
// of 300; if only 240 remain down to R's bottom, the height becomes 240 and the width 320. The
// second step only narrows the frame, so it cannot push the right side further out.
TViewRect ApplyCropProportions(TViewRect frame, TCropProportions proportions, TViewRect R) {
  const TCropProportionRow& row = CropProportionRow(proportions);
  if (row.width == 0) return frame;
  int width = frame.Width();
  int height = Round(static_cast<double>(width) * row.height / row.width);
  if (R.Bottom - frame.Top < height) {
    height = R.Bottom - frame.Top;
    width = Round(static_cast<double>(height) * row.width / row.height);
  }
  return Bounds(frame.Left, frame.Top, width, height);
}

TViewPoint CropSizeLabelPlace(const TCropFrameLayout& layout, int labelWidth, int areaHeight) {
  constexpr int kGap = 4;
  // With a frame from 0 to 300 the label starts at 10 and the button at 211, so a text up to 197
  // pixels wide stays beside it.
  if (layout.sizeLabel.X + labelWidth + kGap <= layout.cropButton.X) return layout.sizeLabel;
  const int below = layout.cropButton.Y + kCropRowStep;
  if (below + kCropRowStep <= areaHeight) return {layout.sizeLabel.X, below};
  return {layout.sizeLabel.X, layout.cropButton.Y - kCropRowStep};
}

TCropFrameLayout CropFrameLayout(TViewRect F, TViewRect P, int areaHeight) {
  TCropFrameLayout layout;
  const int w = F.Width(), h = F.Height();
  constexpr int half = kCropNodeSize / 2;
  const int xs[] = {F.Left, F.Left + w / 2, F.Right};
  const int ys[] = {F.Top, F.Top + h / 2, F.Bottom};
  const int column[kCropNodeCount] = {0, 1, 2, 2, 2, 1, 0, 0};
  const int row[kCropNodeCount] = {0, 0, 0, 1, 2, 2, 2, 1};
  // The two tables give each node its column and row among the frame's edges and middles. Node 3,
  // for instance, is column 2, row 1: the middle of the right side. Half a node is taken off to
  // centre it there.
  for (int k = 0; k < kCropNodeCount; ++k) layout.nodes[k] = {xs[column[k]] - half, ys[row[k]] - half};

  layout.leftBlind = {0, 0, F.Left, P.Bottom};
  layout.rightBlind = {F.Right, 0, P.Right, P.Bottom};
  layout.topBlind = {0, 0, P.Right, F.Top};
  layout.bottomBlind = {0, F.Bottom, P.Right, P.Bottom};

  // Without 25 pixels left under the frame, the button and the label move inside it, along its
  // bottom edge.
  const int buttonTop = areaHeight < F.Bottom + 25 ? F.Bottom - 25 : F.Bottom;
  layout.cropButton = {F.Right - 89, buttonTop};
  layout.sizeLabel = {F.Left + 10, buttonTop};

  const int count = static_cast<int>(layout.proportionButtons.size());
  // A picture control 320 wide takes six buttons a row, so eight need two rows. The lower limit of
  // 1 also prevents a division by zero below.
  const int perRow = std::clamp(P.Width() / kProportionStep, 1, count);
  const int rows = (count + perRow - 1) / perRow;
  const int left = std::max(P.Left, std::min(F.Left + 1, P.Right - perRow * kProportionStep));
  // The rows go above the frame if they fit (two rows need a top of at least 51), otherwise just
  // inside it.
  const int proportionsTop = F.Top >= 1 + kCropRowStep * rows ? F.Top - kCropRowStep * rows : F.Top + 1;
  for (int k = 0; k < count; ++k)
    layout.proportionButtons[k] = {left + kProportionStep * (k % perRow), proportionsTop + kCropRowStep * (k / perRow)};

  // A thickness of 1 is also how the widget's painting tells the horizontal lines from the
  // vertical ones.
  layout.lines[0] = Bounds(F.Left, F.Top + h / 3, w, 1);
  layout.lines[1] = Bounds(F.Left, F.Top + h * 2 / 3, w, 1);
  layout.lines[2] = Bounds(F.Left + w / 3, F.Top, 1, h);
  layout.lines[3] = Bounds(F.Left + w * 2 / 3, F.Top, 1, h);
  return layout;
}

TViewSize DisplayedFileSize(TViewSize file, int exifAngle, int quarterTurns) {
  // Both angles are in degrees: 90 + 180 makes three quarter turns, so the sides swap. A negative
  // odd sum leaves -1 here, hence the comparison with 0.
  const int turns = ((exifAngle + quarterTurns) / 90) % 2;
  return turns != 0 ? TViewSize{file.Height, file.Width} : file;
}

TCropPixelSize CropPixelSize(const PercentRect& crop, TViewSize file) {
  TCropPixelSize size;
  const TCropPixelBoxes kept = CropPixelBoxes(crop, file);
  size.width = kept.right - kept.left;
  size.height = kept.bottom - kept.top;
  // 2000 x 1500 gives 30 tenths, shown as 3.0. Dividing in floating point first keeps the product
  // out of int range trouble.
  size.megapixelTenths = Round(size.width * (size.height / 100000.0));
  return size;
}

std::string FormatFixed(double value, int decimals, char decimalSeparator) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  if (const auto dot = result.find('.'); dot != std::string::npos) result[dot] = decimalSeparator;
  return result;
}

std::string CropSizeCaption(const TCropPixelSize& size, const std::function<std::string(const std::string&)>& translate,
                            char decimalSeparator) {
  return translate("Width") + ": " + std::to_string(size.width) + "   " + translate("Height") + ": " +
         std::to_string(size.height) + "   Mpx:" + FormatFixed(size.megapixelTenths / 10.0, 1, decimalSeparator);
}

// Right and bottom are one past the last kept column and row, so a plain difference is the kept
// size. An empty file leaves all four at 0.
TCropPixelBoxes CropPixelBoxes(const PercentRect& crop, TViewSize file) {
  TCropPixelBoxes boxes;
  if (file.Empty()) return boxes;
  // Cut as the prepared copy cuts: both sides' columns and rows are kept.
  boxes.left = PercentCropEdge(file.Width, crop.left);
  boxes.right = PercentCropEdge(file.Width, crop.right) + 1;
  boxes.top = PercentCropEdge(file.Height, crop.top);
  boxes.bottom = PercentCropEdge(file.Height, crop.bottom) + 1;
  return boxes;
}

PercentRect PercentCropFromFrame(TViewRect F, TViewRect R) {
  if (R.Empty()) return kFullPictureCrop;
  constexpr double kStep = 1.0 / kPercentSteps;
  const double w = R.Width(), h = R.Height();
  const auto side = [](double value) { return std::clamp(RoundToPercentStep(value), 0.0, 100.0); };
  PercentRect crop{side((F.Left - R.Left) * 100 / w), side((F.Top - R.Top) * 100 / h),
                   side((F.Right - R.Left) * 100 / w), side((F.Bottom - R.Top) * 100 / h)};
  // A frame pushed off the picture still keeps a sliver of it.
  crop.left = std::min(crop.left, 100.0 - kStep);
  crop.top = std::min(crop.top, 100.0 - kStep);
  crop.right = std::max(crop.right, crop.left + kStep);
  crop.bottom = std::max(crop.bottom, crop.top + kStep);
  return crop;
}

// At 3 : 4, 2003 kept columns ask for 1502 rows. Starting at row 1500 of 3000 they do not fit, so
// the 1500 kept rows set the width to 2000 instead. If neither side can be adjusted, the frame's
// own crop is returned.
PercentRect KeptPercentCrop(TViewRect frame, TViewRect R, TViewSize file, TCropProportions proportions) {
  PercentRect crop = PercentCropFromFrame(frame, R);
  const TCropProportionRow& row = CropProportionRow(proportions);
  if (row.width == 0 || file.Width < 2 || file.Height < 2) return crop;
  const TCropPixelBoxes kept = CropPixelBoxes(crop, file);
  const int width = kept.right - kept.left, height = kept.bottom - kept.top;
  const int wantedHeight = Round(static_cast<double>(width) * row.height / row.width);
  if (wantedHeight >= 2 && kept.top + wantedHeight <= file.Height) {
    // The edge is the last kept row itself, hence the - 1 that matches the + 1 in CropPixelBoxes.
    crop.bottom = PercentAtCropEdge(kept.top + wantedHeight - 1, file.Height);
    return crop;
  }
  const int wantedWidth = Round(static_cast<double>(height) * row.width / row.height);
  if (wantedWidth >= 2 && kept.left + wantedWidth <= file.Width)
    crop.right = PercentAtCropEdge(kept.left + wantedWidth - 1, file.Width);
  return crop;
}

}  // namespace quintaro
