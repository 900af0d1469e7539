#pragma once
// The sample pictures of the template-sharing dialog: thirty landscapes drawn from fixed
// seeds (sky, sun or moon, clouds, ridges fading with distance, water or fields, trees), so
// that a template shows on them what it does to light, colour and contrast. No outside
// picture and no randomness of the machine: every run draws the same pixels.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace quintaro::sample_pictures {

inline constexpr int kSampleWidth = 900;
inline constexpr int kSampleHeight = 600;
inline constexpr int kSampleCount = 30;
// The credit line and link of every sample in the credits file.
inline constexpr const char* kSampleCredit = "Quintaro sample pictures (drawn, free to use)";

// Sample `number` (1..30).
Bitmap DrawSample(int number, int width = kSampleWidth, int height = kSampleHeight);

// The credits file: "<n>\t<credit>\t<link>" for every sample, after a comment line.
std::string CreditsFile();

// Writes "<folder>/1.jpg" .. "30.jpg" and "credits.txt"; returns the files written.
std::vector<std::filesystem::path> GenerateSamplePictures(const std::filesystem::path& folder);

}  // namespace quintaro::sample_pictures
