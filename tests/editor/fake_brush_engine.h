#pragma once
// A brush engine whose result is a fixed colourful picture; it records what the modes do
// to it.

#include <filesystem>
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
      b.Row(y)[3 * x] = static_cast<std::uint8_t>(40 + x);
      b.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(90 + y);
      b.Row(y)[3 * x + 2] = 200;
    }
  return b;
}

class FakeBrushEngine : public TBrushEngine {
 public:
  FakeBrushEngine(int w, int h, std::filesystem::path folder) : result_(Colourful(w, h)), folder_(std::move(folder)) {}
  const Bitmap& BrushMask(Brush b) override { return masks_[b]; }
  void AssignBrush(Brush b, const Bitmap& mask) override {
    masks_[b] = mask;
    assigned.push_back(b);
  }
  void ShowBrush(Brush b, bool shown) override { this->shown[b] = shown; }
  void RemoveBrushEffect(Brush b) override { removed.push_back(b); }
  Bitmap MultiplierLayer(Brush) override {
    Bitmap layer = result_;
    Fill(layer, {250, 250, 250});
    return layer;
  }
  const Bitmap& Result() override { return result_; }
  const Bitmap& Source() override { return result_; }
  TViewSize FullSize() override { return {result_.Width() * 2, result_.Height() * 2}; }
  bool BrushAssigned(Brush b) override { return !masks_[b].Empty(); }
  std::uint32_t GrainSeed() override { return 1; }
  std::filesystem::path BrushFileName(Brush b) override {
    return folder_ / "Quintaro" / ("pic.jpg" + std::string(DescriptionOf(b).fileSuffix));
  }

  std::map<Brush, Bitmap> masks_;
  std::map<Brush, bool> shown;
  std::vector<Brush> assigned, removed;
  Bitmap result_;
  std::filesystem::path folder_;
};

}  // namespace quintaro::testing_support
