#pragma once
// The skin of the parameter controls, read from the program folder's "UserInterface"
// folder: slider thumb and rulers, check box, switch and reset pictures.
//
// SliderRulerShort.bmp falls back to SliderRuler.bmp, SliderRulerLong.bmp to the short
// ruler. Every other file is required: a missing or unreadable one is replaced by a drawn
// stand-in of its usual size and logged, and start-up goes on. A picture of another size
// (the rulers: of another height; their width is free, they are stretched) is scaled, one
// of another depth or kind converted; both are logged.
//
// Pictures without alpha are keyed: their bottom-left pixel's colour is transparent.

#include <array>
#include <filesystem>
#include <string_view>

#include "editor/window/skin_controls.h"
#include "platform/bitmap.h"

namespace quintaro {

struct TSkinFile {
  TSkinPicture picture;
  std::string_view fileName;
  int width;  // 0: any width (rulers)
  int height;
};

// The usual sizes: what stand-ins are drawn at and other sizes are scaled to.
inline constexpr std::array<TSkinFile, 11> kSkinFiles{{
    {TSkinPicture::SliderThumb, "SliderThumb.bmp", 11, 17},
    {TSkinPicture::RulerShort, "SliderRulerShort.bmp", 0, 17},
    {TSkinPicture::RulerLong, "SliderRulerLong.bmp", 0, 17},
    {TSkinPicture::RulerTemp, "SliderRulerTemp.bmp", 0, 17},
    {TSkinPicture::RulerTint, "SliderRulerTint.bmp", 0, 17},
    {TSkinPicture::RulerHue, "SliderRulerHue.bmp", 0, 17},
    {TSkinPicture::Checked, "CheckedGray.bmp", 15, 15},
    {TSkinPicture::Unchecked, "UncheckedGray.bmp", 15, 15},
    {TSkinPicture::SwitchOn, "SwitchOn.bmp", 28, 15},
    {TSkinPicture::SwitchOff, "SwitchOff.bmp", 28, 15},
    {TSkinPicture::Reset, "Small_Reset.bmp", 15, 15},
}};
inline constexpr std::string_view kSliderRulerFile = "SliderRuler.bmp";
// A stand-in ruler's width.
inline constexpr int kStandInRulerWidth = 160;
// The transparent colour of stand-ins, (R, G, B).
inline constexpr Rgb kSkinKeyColour{255, 0, 255};

const TSkinFile& SkinFileOf(TSkinPicture picture);

class TSkinPictures {
 public:
  using Pictures = std::array<Bitmap, kSkinPictureCount>;
  TSkinPictures() = default;
  TSkinPictures(Pictures pictures, int standIns) : pictures_(std::move(pictures)), stand_ins_(standIns) {}
  const Bitmap& Picture(TSkinPicture picture) const { return pictures_[static_cast<std::size_t>(picture)]; }
  // The ruler of a slider by its name.
  const Bitmap& Ruler(std::string_view slider) const { return Picture(RulerOf(slider)); }
  // The files that were replaced by a stand-in.
  int StandIns() const { return stand_ins_; }

 private:
  Pictures pictures_;
  int stand_ins_ = 0;
};

// Reads the skin from `folder` (the program folder's UserInterface); never throws for a
// file, logs each replacement, scaling and conversion in one line.
TSkinPictures LoadSkinPictureFiles(const std::filesystem::path& folder);

// The stand-in of a picture: drawn at its usual size over the transparent colour.
Bitmap SkinStandIn(TSkinPicture picture);

}  // namespace quintaro
