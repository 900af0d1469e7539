#pragma once
// Writing the interface pictures into a program folder: <folder>/UserInterface/*.bmp and
// <folder>/cursors/*.cur.

#include <filesystem>
#include <vector>

namespace quintaro::ui_pictures {

// Creates the two folders when needed and writes every picture (each replaced only once
// it is complete). Returns the files written. Throws on a failed write.
std::vector<std::filesystem::path> GenerateUiPictures(const std::filesystem::path& programFolder);

}  // namespace quintaro::ui_pictures
