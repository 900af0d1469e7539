/*
 * Computes the column's geometry from plain numbers, without touching a widget. One pass stacks
 * headers and contents at a running total, and the resulting tops and total height are what the
 * scroll functions turn into a bounded offset.
 */
#include "editor/controls/settings_column.h"

#include <algorithm>

namespace quintaro {

TColumnLayout LayoutSettingsPanels(const TColumnLayoutInput& in) {
  TColumnLayout out;
  out.contentHeights = in.contentHeights;
  int running = 0;
  for (int p = 0; p < kColumnPanelCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    out.headerTops[i] = running;
    running += in.headerHeights[i] + kColumnPanelGap;
    out.contentTops[i] = running;
    // Hidden content still gets a top but adds no height or gap, so the next header takes that
    // same position.
    if (!in.contentVisible[i]) continue;
    if (p == kMetadataPanel) {
      const int templatesHeader = in.headerHeights[static_cast<std::size_t>(kTemplatesPanel)];
      // Alone, Metadata fills what the window leaves: with height 900, running 300 and a Templates
      // header of 24 it gets 900 - 300 - 24 - 154 = 422.
      out.contentHeights[i] = in.contentVisible[static_cast<std::size_t>(kTemplatesPanel)]
                                  ? kMetadataHeightBesideTemplates
                                  : std::max(0, in.windowHeight - running - templatesHeader - kMetadataBottomMargin);
    } else if (p == kTemplatesPanel) {
      out.contentHeights[i] = std::max(kTemplatesMinHeight, in.windowHeight - running - kTemplatesBottomMargin);
    }
    running += out.contentHeights[i] + kColumnPanelGap;
  }
  out.total = running;
  return out;
}

std::optional<int> ScrollTopAfterShowing(int panel, const TColumnLayout& layout) {
  const auto i = static_cast<std::size_t>(panel);
  if (panel == pgColors || panel == pgLomoEffects) return layout.headerTops[i];
  if (panel == pgLayer) return layout.contentTops[i];
  return std::nullopt;
}

int ColumnPositionFor(int top, int total, int viewHeight) {
  // With a total of 1000 in a view of 600 the lowest offset is -400, so a top of 700 stops there.
  // Panels shorter than the view give 0, which also keeps the clamp's bounds in order.
  const int lowest = std::min(0, viewHeight - total);
  return std::clamp(-top, lowest, 0);
}

std::optional<int> FinishEditingSlider(const std::array<bool, kColumnPanelCount>& contentVisible) {
  std::optional<int> slider;
  // There is no early exit: a later shown row replaces an earlier one.
  for (const TFinishEditingRow& row : kFinishEditingSliders)
    if (contentVisible[static_cast<std::size_t>(row.panel)]) slider = SliderIndex(row.slider);
  return slider;
}

}  // namespace quintaro
