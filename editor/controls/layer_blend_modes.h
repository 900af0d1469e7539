#pragma once
// The items of the layer blend-mode list: item 0 "None" means no layer; items 1..18 stand
// for the blend operation that the record's LayerBlendMode then holds.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/params_record.h"

namespace quintaro {

struct TLayerBlendItem {
  std::string_view caption;
  std::optional<TIERenderOperation> operation;  // none for "None"
};

inline constexpr std::array<TLayerBlendItem, 19> kLayerBlendItems{{
    {"None", std::nullopt},
    {"Normal", ielNormal},
    {"Add", ielAdd},
    {"Multiply", ielMul},
    {"Screen", ielScreen},
    {"Overlay", ielOverlay},
    {"HardLight", ielHardLight},
    {"SoftLight", ielSoftLight},
    {"ColorEdge", ielColorEdge},
    {"ColorBurn", ielColorBurn},
    {"Reflect", ielReflect},
    {"Glow", ielGlow},
    {"Hue", ielHue},
    {"Saturation", ielSaturation},
    {"Color", ielColor},
    {"Luminosity", ielLuminosity},
    {"Red", ielRed},
    {"Green", ielGreen},
    {"Blue", ielBlue},
}};

// The blend operation of list item `item`; none for item 0 or an item outside the list.
constexpr std::optional<TIERenderOperation> LayerBlendModes(int item) {
  if (item < 0 || item >= static_cast<int>(kLayerBlendItems.size())) return std::nullopt;
  return kLayerBlendItems[static_cast<std::size_t>(item)].operation;
}

}  // namespace quintaro
