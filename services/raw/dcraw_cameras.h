#pragma once
// Cameras whose RAW files are developed with the older dcraw build. Each camera is listed
// as its Exif model and as dcraw names it (maker and model), in this order; "GR" stands
// twice. A model matches an entry as a whole string, without regard to case.

#include <array>
#include <string_view>

namespace quintaro {

inline constexpr std::array<std::string_view, 97> kOriginalDcrawRequiringCameras{{
    "EOS 70D", "PowerShot A3300 IS (CHDK hack)", "PowerShot G16", "PowerShot S120", "F900EXR",
    "X-A1", "X-E2", "X-M1", "XQ1", "C (Typ 112)", "M (Typ 240)", "M Monochrom", "M8", "M9", "R8",
    "X VARIO (Typ 107)", "X1", "X2", "1 AW1", "Coolpix P7800", "D5300", "D610", "Df", "E-M1",
    "E-P5", "STYLUS1", "DMC-FZ70", "DMC-GM1", "DMC-GX7", "DMC-LF1", "GR", "K-3", "K-50", "K-500",
    "Q7", "GR", "GX200", "GXR A16", "GXR MOUNT A12", "EK-GN120", "DSC-RX10", "DSC-RX100M2",
    "DSC-RX1R", "ILCE-3000", "ILCE-7", "ILCE-7R", "NEX-5T", "SLT-A99V", "Canon EOS 70D",
    "Canon PowerShot A3300 IS (CHDK hack)", "Canon PowerShot G16", "Canon PowerShot S120",
    "Casio EX-FH100", "Fuji F900EXR", "Fuji X-A1", "Fuji X-E2", "Fuji X-M1", "Fuji XQ1",
    "Leica C (Typ 112)", "Leica M (Typ 240)", "Leica M Monochrom", "Leica M8", "Leica M9",
    "Leica R8", "Leica X VARIO (Typ 107)", "Leica X1", "Leica X2", "Nikon 1 AW1",
    "Nikon Coolpix P7800", "Nikon D5300", "Nikon D610", "Nikon Df", "Olympus E-M1",
    "Olympus E-P5", "Olympus STYLUS1", "Panasonic DMC-FZ70", "Panasonic DMC-GM1",
    "Panasonic DMC-GX7", "Panasonic DMC-LF1", "Pentax GR", "Pentax K-3", "Pentax K-50",
    "Pentax K-500", "Pentax Q7", "Ricoh GR", "Ricoh GX200", "Ricoh GXR A16",
    "Ricoh GXR MOUNT A12", "Samsung EK-GN120", "Sony DSC-RX10", "Sony DSC-RX100M2",
    "Sony DSC-RX1R", "Sony ILCE-3000", "Sony ILCE-7", "Sony ILCE-7R", "Sony NEX-5T",
    "Sony SLT-A99V",
}};
static_assert([] {
  for (std::string_view camera : kOriginalDcrawRequiringCameras)
    if (camera.empty()) return false;
  return true;
}(), "every camera of the list is named");

bool CameraNeedsOriginalDcraw(std::string_view model);

}  // namespace quintaro
