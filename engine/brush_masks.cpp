/*
 * Derives mask file names from the source picture, tests masks for paint and writes them as PNG
 * files.
 */
#include "engine/brush_masks.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"

namespace quintaro {

std::filesystem::path BrushMaskFileName(const std::filesystem::path& source, Brush brush) {
  if (source.empty()) return {};
  const std::filesystem::path folder = source.parent_path();
  // The source's extension stays in the name: "a.jpg" with Darken gives "a.jpg_darken.png",
  // distinct from the mask of "a.png".
  const std::string name = source.filename().string() + std::string(DescriptionOf(brush).fileSuffix);
  if (folder.string().find("Quintaro") != std::string::npos) return folder / name;
  return folder / "Quintaro" / name;
}

bool MaskHasPaint(const Bitmap& grey) {
  const std::uint8_t* p = grey.Data();
  // Stops at the first non-zero byte; an empty mask has none and counts as unpainted.
  return std::any_of(p, p + grey.SizeBytes(), [](std::uint8_t v) { return v != 0; });
}

void SaveBrushMaskFile(const Bitmap& mask, const std::filesystem::path& file) {
  SaveOptions options;
  options.pngCompressionLevel = 6;
  SaveImageFile(ToColor(mask), file, options);
}

}  // namespace quintaro
