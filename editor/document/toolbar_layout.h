#pragma once
// Where the tool bar's buttons stand after a picture was opened: the RAW reload button only
// for a RAW picture, which moves every button below it down by one place; the photo-service
// buttons only while the computer is online. One table, walked by the window.

#include <optional>
#include <string_view>
#include <vector>

namespace quintaro {

struct TToolbarPlace {
  std::string_view button;  // the button's object name
  bool visible = true;
  // Its top in pixels; none: the button keeps the place the window gave it.
  std::optional<int> top;
  friend bool operator==(const TToolbarPlace&, const TToolbarPlace&) = default;
};

// The places of every button the opening lays out, in the table's order.
std::vector<TToolbarPlace> ToolbarLayout(bool rawPicture, bool online);

}  // namespace quintaro
