#pragma once
// The six flash colours: their picture words and where the record keeps each one's switch
// and (position, alpha). Code walks these tables instead of naming the colours one by one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/params_record.h"

namespace quintaro {

enum TFlashColors : std::uint8_t { fcViolet, fcOrange, fcGreen, fcRed, fcYellow, fcBlue, fcNone };

// Indexed by TFlashColors; they name the flash pictures ("violet3.JPG").
inline constexpr std::array<std::string_view, 7> arrFlashColorNames{
    "violet", "orange", "green", "red", "yellow", "blue", ""};

// Flash positions that have a picture.
inline constexpr int kFirstFlashPosition = 1;
inline constexpr int kLastFlashPosition = 7;

struct FlashField {
  TFlashColors colour;
  std::uint8_t TLomoProcessorParamsV2::*apply;  // the colour's Apply...Flash switch
  TFlashParams TLomoProcessorParamsV2::*params;
};

// The order in which the general effects draw the flashes.
inline constexpr std::array<FlashField, 6> kFlashDrawOrder{{
    {fcViolet, &TLomoProcessorParamsV2::ApplyVioletFlash, &TLomoProcessorParamsV2::VioletFlashParms},
    {fcRed, &TLomoProcessorParamsV2::ApplyRedFlash, &TLomoProcessorParamsV2::RedFlashParms},
    {fcOrange, &TLomoProcessorParamsV2::ApplyOrangeFlash, &TLomoProcessorParamsV2::OrangeFlashParms},
    {fcYellow, &TLomoProcessorParamsV2::ApplyYellowFlash, &TLomoProcessorParamsV2::YellowFlashParms},
    {fcGreen, &TLomoProcessorParamsV2::ApplyGreenFlash, &TLomoProcessorParamsV2::GreenFlashParms},
    {fcBlue, &TLomoProcessorParamsV2::ApplyBlueFlash, &TLomoProcessorParamsV2::BlueFlashParms},
}};

// The flash field of one colour (fcNone has none: nullptr).
const FlashField* FlashFieldOf(TFlashColors colour);

// "violet3.JPG": the colour word, the position in decimal, the extension in capitals.
std::string FlashPictureName(TFlashColors colour, int position);

}  // namespace quintaro
