#pragma once
// The three dcraw developments of the front end: the same RAW file at brightness B, 2B
// and 4B, with the white balance and noise reduction the window chose. dcraw writes each
// to its standard output, which goes to "1.tiff", "2.tiff", "3.tiff" in the work folder:
// nothing is ever written beside the RAW file.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace quintaro {

enum class TWhiteBalance { FromCamera, Auto };

// The controls that need a new development when they change.
struct TDevelopControls {
  TWhiteBalance whiteBalance = TWhiteBalance::FromCamera;
  int denoise = 0;          // 0..20; dcraw's threshold is 50 times it
  bool shadowsOnly = true;  // checked: every run is denoised; unchecked: only the brightest
  int brightness = 2;       // B, 1..20
  friend bool operator==(const TDevelopControls&, const TDevelopControls&) = default;
};

struct TDcrawRun {
  int number;              // 1..3
  const char* output;      // the file in the work folder
  int brightnessFactor;    // of B
  bool denoisedWhenShadowsOnly;  // runs 1 and 2: their noise option follows "Shadows only"
};

inline constexpr std::array<TDcrawRun, 3> kDcrawRuns{{
    {1, "1.tiff", 1, true},
    {2, "2.tiff", 2, true},
    {3, "3.tiff", 4, false},
}};

// The window starts the brightest first: it takes longest.
inline constexpr std::array<int, 3> kWindowStartOrder{3, 2, 1};
// Without the window only run 1 is needed.
inline constexpr std::array<int, 1> kSimpleStartOrder{1};

const TDcrawRun& DcrawRun(int number);

// The noise option of a run: empty or {"-n", threshold}.
std::vector<std::string> NoiseOption(const TDcrawRun& run, const TDevelopControls& controls);

// dcraw's arguments: -b brightness, -T (TIFF), -H 1 (highlights unclipped), -W (no
// automatic brightening), -o 1 (sRGB), -w (camera) or -a (automatic white balance), the
// noise option, -c (to standard output), the RAW file's absolute name.
std::vector<std::string> DcrawRunArguments(const TDcrawRun& run, const TDevelopControls& controls,
                                           const std::filesystem::path& rawFile);

// The whole command: `program` run in the work folder, its output into the run's file there.
ProcessOptions DcrawRunCommand(const TDcrawRun& run, const TDevelopControls& controls,
                               const std::filesystem::path& rawFile, const std::filesystem::path& workFolder,
                               const std::filesystem::path& program);

}  // namespace quintaro
