#pragma once
// The settings column's layout: the header and content panels stacked from the top, the
// Metadata and Templates contents sized by the window, and where a show action scrolls.

#include <array>
#include <optional>

#include "editor/controls/control_table.h"

namespace quintaro {

// Each panel sits this far below the one above.
inline constexpr int kColumnPanelGap = 4;
// The Metadata content's height while the Templates content shows too.
inline constexpr int kMetadataHeightBesideTemplates = 241;
inline constexpr int kMetadataBottomMargin = 154;
inline constexpr int kTemplatesMinHeight = 200;
inline constexpr int kTemplatesBottomMargin = 150;

struct TColumnLayoutInput {
  std::array<int, kColumnPanelCount> headerHeights{};
  std::array<int, kColumnPanelCount> contentHeights{};  // as built; Metadata and Templates follow the window
  std::array<bool, kColumnPanelCount> contentVisible{};
  int windowHeight = 0;
};

struct TColumnLayout {
  std::array<int, kColumnPanelCount> headerTops{};
  std::array<int, kColumnPanelCount> contentTops{};
  std::array<int, kColumnPanelCount> contentHeights{};
  int total = 0;  // the height of the panel that holds them all
};

// Header, then content (when shown), of each panel in order, each at the running total,
// which grows by its height plus the gap.
TColumnLayout LayoutSettingsPanels(const TColumnLayoutInput& input);

// Where showing a panel scrolls the column: the Colors and Effects headers, the Layer
// content to the top; none for the others.
std::optional<int> ScrollTopAfterShowing(int panel, const TColumnLayout& layout);

// The column's offset (0 or negative) that brings `top` to the top of a view `viewHeight`
// high, as far as the panels reach.
int ColumnPositionFor(int top, int total, int viewHeight);

// The slider Enter and every action leave the focus on: that of the last shown panel in
// kFinishEditingSliders; none while none of them shows.
std::optional<int> FinishEditingSlider(const std::array<bool, kColumnPanelCount>& contentVisible);

}  // namespace quintaro
