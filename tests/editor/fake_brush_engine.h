/*
 * Keeps masks in a map in place of real brush work and notes assignments, removals and shown flags
 * in public fields for the test to read. The overrides all pass through Touch, which counts the
 * calls made while heldByRun says that a run holds the engine. Result and Source return the same
 * picture, and assigning a mask does not alter it.
 */
#pragma once
// A brush engine whose result is a fixed colourful picture; it records what the modes do
// to it.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/brushes/brush_engine.h"
#include "platform/bitmap_ops.h"

namespace quintaro::testing_support {

inline Bitmap Colourful(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Two bytes follow x and y so that neighbouring pixels differ. The casts wrap: 40 + 216 and
      // 90 + 166 both give 0 again.
      b.Row(y)[3 * x] = static_cast<std::uint8_t>(40 + x);
      b.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(90 + y);
      b.Row(y)[3 * x + 2] = 200;
    }
  return b;
}

class FakeBrushEngine : public TBrushEngine {
 public:
  FakeBrushEngine(int w, int h, std::filesystem::path folder) : result_(Colourful(w, h)), folder_(std::move(folder)) {}
  const Bitmap& BrushMask(Brush b) override {
    Touch();
    // A brush asked for the first time gets an empty mask here. The reference stays valid while
    // other brushes are added, as std::map does not move its entries.
    return masks_[b];
  }
  void AssignBrush(Brush b, const Bitmap& mask) override {
    Touch();
    masks_[b] = mask;
    assigned.push_back(b);
  }
  void AssignBrushPart(Brush b, const Bitmap& part, bool wholeAssigned) override {
    // Touches once, through AssignBrush; the part replaces the stored mask and the brush is listed
    // in assigned too.
    AssignBrush(b, part);
    partOfAssignedWhole[b] = wholeAssigned;
  }
  void ShowBrush(Brush b, bool shown) override {
    Touch();
    this->shown[b] = shown;
  }
  void RemoveBrushEffect(Brush b) override {
    Touch();
    // Only noted: the mask stays in masks_, so BrushAssigned answers as before.
    removed.push_back(b);
  }
  Bitmap MultiplierLayer(Brush) override {
    Touch();
    Bitmap layer = result_;
    Fill(layer, {250, 250, 250});
    return layer;
  }
  const Bitmap& Result() override {
    Touch();
    return result_;
  }
  const Bitmap& Source() override {
    Touch();
    return result_;
  }
  TViewSize FullSize() override {
    Touch();
    // A 100 x 80 result reports 200 x 160, so the two scales cannot be mistaken for each other.
    return TViewSize{result_.Width() * 2, result_.Height() * 2};
  }
  bool BrushAssigned(Brush b) override {
    Touch();
    return !masks_[b].Empty();
  }
  std::uint32_t GrainSeed() override {
    Touch();
    return 1;
  }
  std::filesystem::path BrushFileName(Brush b) override {
    Touch();
    return folder_ / "Quintaro" / ("pic.jpg" + std::string(DescriptionOf(b).fileSuffix));
  }

  // A preview run computing on the engine now (the test's say); every call meanwhile is counted.
  std::function<bool()> heldByRun;
  int callsDuringRun = 0;

  std::map<Brush, Bitmap> masks_;
  std::map<Brush, bool> shown;
  std::map<Brush, bool> partOfAssignedWhole;  // the last part's whole was assigned
  std::vector<Brush> assigned, removed;
  Bitmap result_;
  std::filesystem::path folder_;

 private:
  void Touch() {
    // Without heldByRun nothing is counted; calling an empty std::function would throw.
    if (heldByRun && heldByRun()) ++callsDuringRun;
  }
};

}  // namespace quintaro::testing_support
