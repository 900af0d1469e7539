#pragma once
// The title strip of the borderless main window: its parts by name with their places as
// designed for a window 978 pixels wide. The strip hangs on the window's top-right corner:
// on a window of width W every part moves right by W - 978.

#include <array>
#include <string_view>

namespace quintaro {

inline constexpr int kTitleStripDesignWidth = 978;

struct TTitleStripPart {
  std::string_view name;
  int left, top, width, height;
};

inline constexpr std::array<TTitleStripPart, 13> kTitleStripParts{{
    {"imgCloseOff", 940, 0, 33, 18},
    {"imgCloseHover", 940, 0, 33, 26},
    {"imgMaximize", 912, 0, 25, 18},
    {"imgMaximizeHover", 912, 0, 25, 18},
    {"imgMinimizeOff", 872, 0, 33, 18},
    {"imgMinimizeHover", 872, 0, 33, 25},
    {"btnSettings", 820, 0, 29, 18},
    {"btnAbout", 780, 0, 29, 18},
    {"lblZoomPercentage", 726, 0, 44, 18},
    {"btnZoomSmall", 708, 0, 21, 18},
    {"btnBreakExportThread", 556, 4, 14, 12},
    {"prgExportProgress", 400, 8, 150, 6},
    {"shpWaitingIndicator", 288, 5, 10, 10},
}};

// lblInformation is right-aligned: its right edge stays here.
inline constexpr int kInformationRight = 678;
inline constexpr int kInformationHeight = 18;
// The waiting indicator's step n (1..4) stands 20 x n further right.
inline constexpr int kWaitingIndicatorStep = 20;

inline constexpr int AnchoredLeft(int designLeft, int windowWidth) {
  return designLeft + windowWidth - kTitleStripDesignWidth;
}

}  // namespace quintaro
