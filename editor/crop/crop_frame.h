#pragma once
// The crop frame drawn over the screen-sized, uncropped copy of the picture: where it starts
// from the stored crop, how moves, the Shift resize and the eight nodes change it, the
// proportions, where its controls go, the size it stands for and the percent rectangle it
// commits. Rectangles are picture-area pixels (Right and Bottom just past the last pixel);
// `R` is where the picture is displayed.

#include <array>
#include <functional>
#include <string>

#include "editor/controls/panel_state.h"
#include "editor/preview/view_geometry.h"
#include "platform/bitmap.h"
#include "platform/percent_rect.h"

namespace quintaro {

// One proportion with its controls: the button over the picture and the radio button and
// label of the crop panel. Height : width as the on-picture captions read; 0 : 0 is free.
struct TCropProportionRow {
  TCropProportions proportions;
  const char* button;
  const char* buttonCaption;
  const char* radio;
  const char* label;
  const char* labelCaption;
  int height;
  int width;
};
// In the order of the buttons over the frame.
extern const std::array<TCropProportionRow, 8> kCropProportionRows;
const TCropProportionRow& CropProportionRow(TCropProportions proportions);

// The smallest frame side a drag leaves.
inline constexpr int kMinimumCropFrameSide = 21;

// The frame for a stored percent crop over a bitmap of `shown` pixels in a picture control
// of `control` at (10, 10). A crop never set (Bottom 0) gives the displayed rectangle one
// pixel short at the bottom. A crop outside 0..100 or crossed gives the whole picture.
TViewRect CropFrameFromStoredCrop(PercentRect crop, TViewSize shown, TViewSize control);
// The same over a picture displayed at R.
TViewRect CropFrameOverPicture(PercentRect crop, TViewRect R);

// The frame moved by (dx, dy), kept inside R.
TViewRect MoveCropFrame(TViewRect frame, int dx, int dy, TViewRect R);
// Shift held: the bottom-right corner at (x, y) in frame coordinates; each side takes the
// new length only when it is more than 20 and stays inside R.
TViewRect ShiftResizeCropFrame(TViewRect frame, int x, int y, TViewRect R);

// Nodes clockwise from the top-left corner: 0 top-left, 1 top, 2 top-right, 3 right,
// 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
inline constexpr int kCropNodeCount = 8;
// The node's edges follow `point`, kept inside R and never closer than 21 pixels to the
// opposite edge; then the proportions.
TViewRect DragCropNode(TViewRect frame, int node, TViewPoint point, TViewRect R, TCropProportions proportions);

// The height from the width; when the frame then reaches below R, the height to R's bottom
// and the width from it.
TViewRect ApplyCropProportions(TViewRect frame, TCropProportions proportions, TViewRect R);

// Where the frame's controls go. `picture` is the picture control's bounds, `areaHeight`
// the picture area's height.
struct TCropFrameLayout {
  std::array<TViewPoint, kCropNodeCount> nodes;  // top-left corners of the 11 x 11 nodes
  TViewRect leftBlind, rightBlind, topBlind, bottomBlind;
  TViewPoint cropButton;
  TViewPoint sizeLabel;
  std::array<TViewPoint, 8> proportionButtons;  // in kCropProportionRows' order
  std::array<TViewRect, 4> lines;                // two horizontal, then two vertical thirds
};
inline constexpr int kCropNodeSize = 11;
// The proportion buttons stay within the picture control: a row of eight where it is wide
// enough, else as many rows as it takes.
TCropFrameLayout CropFrameLayout(TViewRect frame, TViewRect picture, int areaHeight);

// Where the size text goes, `labelWidth` wide: beside the Crop button when it fits there,
// else one row below the button (above it when the area ends there).
TViewPoint CropSizeLabelPlace(const TCropFrameLayout& layout, int labelWidth, int areaHeight);

// The file's size as the picture is displayed: width and height swapped when the Exif
// orientation and the user's quarter turns add up to an odd number of quarter turns.
TViewSize DisplayedFileSize(TViewSize file, int exifAngle, int quarterTurns);

// What a crop keeps in pixels of the displayed file, and its megapixels in tenths.
struct TCropPixelSize {
  int width = 0, height = 0, megapixelTenths = 0;
};
TCropPixelSize CropPixelSize(const PercentRect& crop, TViewSize file);
// "Width: 2000   Height: 1500   Mpx:3.0" with the translations and the decimal separator.
std::string CropSizeCaption(const TCropPixelSize& size, const std::function<std::string(const std::string&)>& translate,
                            char decimalSeparator);

// A crop's sides in pixels of the file (the read-only crop boxes): the first column and row it
// keeps, and the ones after the last it keeps.
struct TCropPixelBoxes {
  int left = 0, top = 0, right = 0, bottom = 0;
};
TCropPixelBoxes CropPixelBoxes(const PercentRect& crop, TViewSize file);

// Where each side of the frame lies over R, in percent steps, kept in 0..100 with
// Left < Right and Top < Bottom. The full picture when R is empty.
PercentRect PercentCropFromFrame(TViewRect frame, TViewRect R);
// The percent crop "Crop" stores for the frame over a picture of `file` pixels. With locked
// proportions the frame holds them only to a screen pixel, about two of the photo's: its
// bottom side (where the picture ends first, its right side) goes to the row (column) that
// gives the kept picture the proportions as nearly as whole pixels can.
PercentRect KeptPercentCrop(TViewRect frame, TViewRect R, TViewSize file, TCropProportions proportions);

// `value` in fixed notation with `decimals` decimals and the given separator.
std::string FormatFixed(double value, int decimals, char decimalSeparator);

}  // namespace quintaro
