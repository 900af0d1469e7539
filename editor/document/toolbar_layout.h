#pragma once
// Where the tool bar's buttons stand after a picture was opened: the RAW reload button only
// for a RAW picture, which moves every button below it down by one place; the photo-service
// buttons only while the computer is online. One table, walked by the window.
//
// The whole strip stands in one column beside the picture area, never over the picture:
// between the settings column and the picture, the picture area giving way where the
// settings column leaves too little room.

#include <optional>
#include <string_view>
#include <vector>

namespace quintaro {

// The strip's column and its buttons.
inline constexpr int kToolbarColumnWidth = 40;
inline constexpr int kToolbarButtonSize = 32;
// A button's distance from the one above it.
inline constexpr int kToolbarButtonStep = 40;

struct TToolbarPlace {
  std::string_view button;  // the button's object name
  bool visible = true;
  // Its top in pixels from the strip's top; none: the button keeps the place it has.
  std::optional<int> top;
  friend bool operator==(const TToolbarPlace&, const TToolbarPlace&) = default;
};

// The places of every button the opening lays out, in the table's order.
std::vector<TToolbarPlace> ToolbarLayout(bool rawPicture, bool online);

// The lowest bottom of the visible buttons of a layout: the height the strip needs.
int ToolbarHeight(const std::vector<TToolbarPlace>& places);

// Across the window, in pixels.
struct TToolbarColumn {
  int left = 0;         // the strip's column
  int pictureLeft = 0;  // the picture area, right of the column
  friend bool operator==(const TToolbarColumn&, const TToolbarColumn&) = default;
};

// The strip's column between the panels at the left (the settings column, or a panel in
// its place, ending at `panelsRight`) and the picture area that starts at `pictureLeft`:
// where they leave room for it the column stands right beside the picture; where they
// leave less, the picture area starts that much further right.
TToolbarColumn ToolbarColumn(int panelsRight, int pictureLeft);

}  // namespace quintaro
