#include "engine/brush_masks.h"

#include <string>

namespace quintaro {

std::filesystem::path BrushMaskFileName(const std::filesystem::path& source, Brush brush) {
  if (source.empty()) return {};
  const std::filesystem::path folder = source.parent_path();
  const std::string name = source.filename().string() + std::string(DescriptionOf(brush).fileSuffix);
  if (folder.string().find("Quintaro") != std::string::npos) return folder / name;
  return folder / "Quintaro" / name;
}

}  // namespace quintaro
