#include "editor/document/toolbar_layout.h"

#include <algorithm>
#include <array>

namespace quintaro {

namespace {

// The buttons below the open and reload buttons, by their offset from the base position.
struct TStackedButton {
  std::string_view button;
  int offset;
};
constexpr std::array<TStackedButton, 8> kStackedButtons{{
    {"btnUndo", 40},
    {"btnRedo", 80},
    {"btnReset", 120},
    {"btnCrop", 160},
    {"btnTurnBrushMode", 200},
    {"btnApplyRandomEffects", 240},
    {"btnZoom", 280},
    {"btnShowOriginal", 320},
}};
// The photo services follow one gap lower, one step apart.
constexpr int kFacebookOffset = 380;
constexpr int kPicasaOffset = 420;
constexpr int kSkydriveOffset = 460;
// The white-balance picker closes the strip, one gap below the last group shown.
constexpr int kGroupGap = 20;

}  // namespace

std::vector<TToolbarPlace> ToolbarLayout(bool rawPicture, bool online) {
  std::vector<TToolbarPlace> places;
  places.push_back({"btnLoadFile", true, 0});
  const int base = rawPicture ? 80 : 40;
  places.push_back({"btnRawReload", rawPicture, rawPicture ? std::optional<int>(40) : std::nullopt});
  places.push_back({"btnSave", false, std::nullopt});
  places.push_back({"btnPrint", false, std::nullopt});
  for (const TStackedButton& row : kStackedButtons) places.push_back({row.button, true, base + row.offset});
  int last = base + kStackedButtons.back().offset;
  if (online) {
    places.push_back({"btnFacebook", true, base + kFacebookOffset});
    places.push_back({"btnPicasa", true, base + kPicasaOffset});
    // OneDrive by the same rule, so that it never lands on Picasa's place.
    places.push_back({"btnSkydrive", true, base + kSkydriveOffset});
    last = base + kSkydriveOffset;
  } else {
    places.push_back({"btnFacebook", false, std::nullopt});
    places.push_back({"btnPicasa", false, std::nullopt});
    places.push_back({"btnSkydrive", false, std::nullopt});
  }
  places.push_back({"btnFlickr", false, std::nullopt});
  places.push_back({"btnColorPicker", true, last + kToolbarButtonStep + kGroupGap});
  return places;
}

int ToolbarHeight(const std::vector<TToolbarPlace>& places) {
  int height = 0;
  for (const TToolbarPlace& place : places)
    if (place.visible && place.top) height = std::max(height, *place.top + kToolbarButtonSize);
  return height;
}

TToolbarColumn ToolbarColumn(int panelsRight, int pictureLeft) {
  if (pictureLeft - panelsRight >= kToolbarColumnWidth) return {pictureLeft - kToolbarColumnWidth, pictureLeft};
  return {panelsRight, panelsRight + kToolbarColumnWidth};
}

}  // namespace quintaro
