#include "editor/document/toolbar_layout.h"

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
constexpr int kFacebookOffset = 380;
constexpr int kPicasaOffset = 420;

}  // namespace

std::vector<TToolbarPlace> ToolbarLayout(bool rawPicture, bool online) {
  std::vector<TToolbarPlace> places;
  places.push_back({"btnLoadFile", true, 0});
  const int base = rawPicture ? 80 : 40;
  places.push_back({"btnRawReload", rawPicture, rawPicture ? std::optional<int>(40) : std::nullopt});
  places.push_back({"btnSave", false, std::nullopt});
  places.push_back({"btnPrint", false, std::nullopt});
  for (const TStackedButton& row : kStackedButtons) places.push_back({row.button, true, base + row.offset});
  if (online) {
    places.push_back({"btnFacebook", true, base + kFacebookOffset});
    places.push_back({"btnPicasa", true, base + kPicasaOffset});
  } else {
    places.push_back({"btnFacebook", false, std::nullopt});
    places.push_back({"btnPicasa", false, std::nullopt});
    places.push_back({"btnSkydrive", false, std::nullopt});
  }
  places.push_back({"btnFlickr", false, std::nullopt});
  return places;
}

}  // namespace quintaro
