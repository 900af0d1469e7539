#pragma once
// The record the 1:1 detail view renders: the working record with the effects that belong
// to the whole picture switched off (flashes, vignette, quatro, film, ghost, scratches,
// deep sky, lens flare), since on a crop they would fall in the wrong place.

#include <array>
#include <cstdint>

#include "engine/params_record.h"

namespace quintaro {

inline constexpr std::array<std::uint8_t TLomoProcessorParamsV2::*, 13> kWholePictureSwitches{
    &TLomoProcessorParamsV2::ApplyVioletFlash,  &TLomoProcessorParamsV2::ApplyRedFlash,
    &TLomoProcessorParamsV2::ApplyOrangeFlash,  &TLomoProcessorParamsV2::ApplyYellowFlash,
    &TLomoProcessorParamsV2::ApplyGreenFlash,   &TLomoProcessorParamsV2::ApplyBlueFlash,
    &TLomoProcessorParamsV2::ApplyVignette,     &TLomoProcessorParamsV2::ApplyQuatro,
    &TLomoProcessorParamsV2::ApplyFilm,         &TLomoProcessorParamsV2::ApplyGhost,
    &TLomoProcessorParamsV2::ApplyScratchesDustDirt, &TLomoProcessorParamsV2::ApplyDeepSky,
    &TLomoProcessorParamsV2::ApplyLensFlare,
};

inline TLomoProcessorParamsV2 MakeDetailRecord(TLomoProcessorParamsV2 record) {
  for (auto field : kWholePictureSwitches) record.*field = 0;
  return record;
}

}  // namespace quintaro
