#pragma once
// The size of the picture the fitted view's screen result is made from.

#include <filesystem>
#include <optional>

#include "editor/preview/view_geometry.h"
#include "platform/bitmap.h"
#include "platform/percent_rect.h"

namespace quintaro {

// The width and height in the header of `file` (the working file, or its prepared copy when
// one is needed). When the header gives no size the file is loaded and its size taken in
// the proportions of `generalCrop` (percent; an empty crop counts as the whole picture).
// Nothing, logged, when the file can be neither measured nor loaded.
std::optional<TViewSize> GetZoomSourceSize(const std::filesystem::path& file, PercentRect generalCrop);

}  // namespace quintaro
