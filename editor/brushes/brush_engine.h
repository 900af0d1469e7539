#pragma once
// One editor engine (the screen engine or the 1:1 detail engine) as the brush modes use it:
// its working masks, the showing and hiding of a brush's effect, its result and source, and
// the layers with a brush's effect applied in full. The program uses TLomoBrushEngine over a
// TLomoProcessor; tests use a fake.

#include <cstdint>
#include <filesystem>

#include "editor/preview/view_geometry.h"
#include "engine/brush_masks.h"
#include "platform/bitmap.h"

namespace quintaro {

class TBrushEngine {
 public:
  virtual ~TBrushEngine() = default;
  // The brush's working mask (8-bit); empty when it has none.
  virtual const Bitmap& BrushMask(Brush brush) = 0;
  // Takes `mask` as the brush's full-size mask (the engine keeps its own copy).
  virtual void AssignBrush(Brush brush, const Bitmap& mask) = 0;
  // Takes `part`, a part of a mask whose whole is `wholeAssigned` (the 1:1 view's crop of it),
  // so a brush that acts where its mask is black renders the part as the whole does.
  virtual void AssignBrushPart(Brush brush, const Bitmap& part, bool wholeAssigned) = 0;
  // Shows or hides the brush's effect without dropping its mask.
  virtual void ShowBrush(Brush brush, bool shown) = 0;
  // Takes the effect of the lighten, darken or sharpen brush out of the current result.
  virtual void RemoveBrushEffect(Brush brush) = 0;
  // A copy of the result with the lighten, darken or sharpen multiplier applied at 255.
  virtual Bitmap MultiplierLayer(Brush brush) = 0;
  // The result with effects, and the prepared source it was made from.
  virtual const Bitmap& Result() = 0;
  virtual const Bitmap& Source() = 0;
  // The full picture's size.
  virtual TViewSize FullSize() = 0;
  virtual bool BrushAssigned(Brush brush) = 0;
  // The seed of the soften brush's grain (the source file's size), as the render uses it.
  virtual std::uint32_t GrainSeed() = 0;
  // The mask file of the brush.
  virtual std::filesystem::path BrushFileName(Brush brush) = 0;
};

}  // namespace quintaro
