/*
 * Decides by a linear search through the camera list whether a model needs the older dcraw build.
 */
#include "services/raw/dcraw_cameras.h"

#include <algorithm>

namespace quintaro {

namespace {

// Camera names are ASCII.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes no end for b and would read past a
  // shorter one.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

bool CameraNeedsOriginalDcraw(std::string_view model) {
  if (model.empty()) return false;
  return std::any_of(kOriginalDcrawRequiringCameras.begin(), kOriginalDcrawRequiringCameras.end(),
                     [model](std::string_view camera) { return EqualIgnoringCase(camera, model); });
}

}  // namespace quintaro
