#pragma once
// Loading the three developments that dcraw left in the work folder, at full size or
// scaled to the window's height (fast linear: the window works on small copies, only the
// final picture uses the full size).

#include <filesystem>
#include <optional>

#include "rawfront/exposure_blend.h"

namespace quintaro {

// The development files: "2.tiff" is the base (Low), "1.tiff" the darker (Mid), "3.tiff"
// the brighter (High).
inline constexpr const char* kLowFile = "2.tiff";
inline constexpr const char* kMidFile = "1.tiff";
inline constexpr const char* kHighFile = "3.tiff";

// The picture in `file` as a colour bitmap, resampled to fitHeight rows and
// round(w x fitHeight / h) columns when fitHeight is given (> 0); nullopt when the file is
// missing or unreadable.
std::optional<Bitmap> LoadDevelopment(const std::filesystem::path& file, std::optional<int> fitHeight);

// LoadLow, LoadMid, LoadHigh: one development of `workFolder` into its place; false, with
// the target as it was, when it cannot be loaded.
bool LoadLow(TDevelopments& developments, const std::filesystem::path& workFolder, std::optional<int> fitHeight);
bool LoadMid(TDevelopments& developments, const std::filesystem::path& workFolder, std::optional<int> fitHeight);
bool LoadHigh(TDevelopments& developments, const std::filesystem::path& workFolder, std::optional<int> fitHeight);

// All three; false (and `developments` as it was) when any one fails.
bool LoadDevelopments(TDevelopments& developments, const std::filesystem::path& workFolder,
                      std::optional<int> fitHeight);

}  // namespace quintaro
