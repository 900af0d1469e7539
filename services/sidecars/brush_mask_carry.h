#pragma once
// Painted masks lie in the frame of the picture the engines prepare: the working file, or
// its prepared copy once the picture is turned, straightened, corrected or cropped. A
// geometry change makes another picture of another frame (and, between the working file
// and a copy, another mask name), so the masks are carried into it: each pixel of the new
// frame takes the mask's value at the spot of the working picture it shows, where the old
// frame showed that spot; spots the old frame did not show are unpainted.

#include <filesystem>

#include "platform/bitmap.h"
#include "services/sidecars/edit_geometry.h"

namespace quintaro {

// What a carry between two frames of one working picture needs for every mask of one
// resolution: the position grid and the two frames the geometry makes of it. Prepared once
// per carry, applied to each mask; a mask of another longest side prepares it again.
class TMaskCarry {
 public:
  TMaskCarry(int workingWidth, int workingHeight, int exifAngle, const TEditGeometry& before,
             const TEditGeometry& after);
  // `mask` carried (see CarryMask).
  Bitmap Carry(const Bitmap& mask);

 private:
  void Prepare(int maskLongestSide);

  int workingWidth_, workingHeight_, exifAngle_;
  TEditGeometry before_, after_;
  int preparedFor_ = -1;  // the mask's longest side the grid was made for
  int gridWidth_ = 0, gridHeight_ = 0, sizedWidth_ = 0, sizedHeight_ = 0;
  Bitmap oldFrame_, newFrame_;
};

// `mask` (grey, any size: it covers the whole old frame) carried from the frame that
// `before` makes of a working picture of `workingWidth` x `workingHeight` pixels (before its
// Exif turn `exifAngle`) into the frame `after` makes. The result is grey, of the new frame's
// proportions, at about the mask's own resolution.
Bitmap CarryMask(const Bitmap& mask, int workingWidth, int workingHeight, int exifAngle, const TEditGeometry& before,
                 const TEditGeometry& after);

// Carries every mask file of the working file's picture under `before` to the picture under
// `after`, written under that picture's mask names; masks left under another name go.
// Nothing happens when the geometry made no other frame. Throws when a mask cannot be
// written (the old files stay).
void CarryBrushMasks(const std::filesystem::path& workingFile, const TEditGeometry& before,
                     const TEditGeometry& after);

// At opening: a mask the prepared copy lacks but that was painted on the working file itself
// (before any geometry) is carried into the copy's frame.
void AdoptMasksPaintedBeforeGeometry(const std::filesystem::path& workingFile, const TEditGeometry& geometry);

}  // namespace quintaro
