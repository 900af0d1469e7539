#include "editor/window/skin_pictures.h"

#include <fstream>
#include <optional>
#include <string>

#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/resample.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a failed file query from throwing; such a file counts as missing.
bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

std::string Shown(const fs::path& file) { return "UserInterface/" + file.filename().string(); }

// The bits per pixel of a BMP file; 0 when it is not one we can tell.
int BmpDepth(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[30] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M') return 0;
  // The 16-bit depth lies at offset 28, low byte first: a depth of 24 is stored as 24, 0. A file
  // shorter than 30 bytes has already returned 0.
  return header[28] | (header[29] << 8);
}

// Writes blue, green, red at three bytes a pixel, so the bitmap must be 24-bit and x, y inside it;
// FillRect does the clipping.
void SetPixel(Bitmap& b, int x, int y, Rgb c) {
  std::uint8_t* p = b.Row(y) + 3 * x;
  p[0] = c.b, p[1] = c.g, p[2] = c.r;
}

void FillRect(Bitmap& b, int left, int top, int right, int bottom, Rgb c) {
  for (int y = std::max(0, top); y <= std::min(bottom, b.Height() - 1); ++y)
    for (int x = std::max(0, left); x <= std::min(right, b.Width() - 1); ++x) SetPixel(b, x, y, c);
}

// Reads one skin file as 24-bit colour at its usual size; nothing when it cannot be read
// (`failure` then says why).
std::optional<Bitmap> ReadSkinFile(const fs::path& file, const TSkinFile& usual, std::string& failure) {
  Bitmap picture;
  try {
    picture = LoadImageFile(file);
  } catch (const std::exception& error) {
    failure = Shown(file) + " cannot be read (" + error.what() + ")";
    return std::nullopt;
  }
  const int depth = BmpDepth(file);
  // The depth from the header only decides this log line. A 32-bit picture with alpha passes
  // silently, as it needs no key colour.
  if (depth != 24 && !(depth == 32 && picture.HasAlpha())) {
    LogLine(Shown(file) + (depth ? " has " + std::to_string(depth) + " bits per pixel" : std::string(" is no BMP")) +
            ": converted to 24-bit colour");
  }
  if (picture.IsGray()) picture = ToColor(picture);
  const int width = usual.width ? usual.width : picture.Width();
  if (picture.Width() != width || picture.Height() != usual.height) {
    LogLine(Shown(file) + " is " + std::to_string(picture.Width()) + " x " + std::to_string(picture.Height()) +
            " pixels: scaled to " + std::to_string(width) + " x " + std::to_string(usual.height));
    // Nearest pixels: a blend would mix the transparent colour into the edges.
    picture = Resample(picture, width, usual.height, ResampleFilter::Nearest, 1);
  }
  return picture;
}

}  // namespace

// Needs kSkinFiles in the order of the enumerators; the row's own picture field is not checked.
const TSkinFile& SkinFileOf(TSkinPicture picture) { return kSkinFiles[static_cast<std::size_t>(picture)]; }

Bitmap SkinStandIn(TSkinPicture picture) {
  const TSkinFile& usual = SkinFileOf(picture);
  const int w = usual.width ? usual.width : kStandInRulerWidth, h = usual.height;
  Bitmap b(w, h);
  // The shapes below stay at least one pixel inside the edge, so the bottom-left pixel, which sets
  // the transparent colour, keeps the key.
  FillRect(b, 0, 0, w - 1, h - 1, kSkinKeyColour);
  const Rgb grey{150, 150, 150}, dark{50, 50, 50}, orange{232, 128, 24};
  switch (picture) {
    case TSkinPicture::SliderThumb: FillRect(b, 1, 1, w - 2, h - 2, grey); break;
    case TSkinPicture::RulerShort:
    case TSkinPicture::RulerLong:
    case TSkinPicture::RulerTemp:
    case TSkinPicture::RulerTint:
    case TSkinPicture::RulerHue: FillRect(b, 1, h / 2 - 2, w - 2, h / 2 + 2, grey); break;
    case TSkinPicture::Checked:
    case TSkinPicture::Unchecked:
      FillRect(b, 1, 1, w - 2, h - 2, grey);
      FillRect(b, 2, 2, w - 3, h - 3, picture == TSkinPicture::Checked ? grey : dark);
      if (picture == TSkinPicture::Checked) FillRect(b, 4, 4, w - 5, h - 5, Rgb{250, 250, 250});
      break;
    case TSkinPicture::SwitchOn:
    case TSkinPicture::SwitchOff: {
      const bool on = picture == TSkinPicture::SwitchOn;
      FillRect(b, 1, 1, w - 2, h - 2, on ? orange : dark);
      // The knob: at width 28 it covers x 14 to 25 when on and 2 to 13 when off, twelve pixels
      // either way.
      FillRect(b, on ? w / 2 : 2, 2, on ? w - 3 : w / 2 - 1, h - 3, on ? Rgb{250, 250, 250} : grey);
      break;
    }
    case TSkinPicture::Reset:
      FillRect(b, 3, 3, w - 4, h - 4, grey);
      // Painting the key colour back over the middle leaves a grey ring two pixels thick.
      FillRect(b, 5, 5, w - 6, h - 6, kSkinKeyColour);
      break;
  }
  return b;
}

TSkinPictures LoadSkinPictureFiles(const fs::path& folder) {
  TSkinPictures::Pictures pictures;
  int standIns = 0;
  auto slot = [&](TSkinPicture picture) -> Bitmap& { return pictures[static_cast<std::size_t>(picture)]; };
  auto load = [&](TSkinPicture picture, const fs::path& file) {
    std::optional<Bitmap> read;
    std::string failure = Shown(file) + " is missing";
    if (Exists(file)) read = ReadSkinFile(file, SkinFileOf(picture), failure);
    if (!read) {
      LogLine(failure + ": a stand-in is drawn");
      read = SkinStandIn(picture);
      ++standIns;
    }
    slot(picture) = std::move(*read);
  };
  auto fileOf = [&](TSkinPicture picture) { return folder / std::string(SkinFileOf(picture).fileName); };

  for (TSkinPicture picture : {TSkinPicture::SliderThumb, TSkinPicture::Checked, TSkinPicture::Unchecked,
                               TSkinPicture::SwitchOn, TSkinPicture::SwitchOff, TSkinPicture::Reset,
                               TSkinPicture::RulerTemp, TSkinPicture::RulerTint, TSkinPicture::RulerHue})
    load(picture, fileOf(picture));

  // The short ruler, else the plain one; the long ruler, else the short one.
  const fs::path shortFile = fileOf(TSkinPicture::RulerShort);
  load(TSkinPicture::RulerShort, Exists(shortFile) ? shortFile : folder / std::string(kSliderRulerFile));
  const Bitmap& shortRuler = slot(TSkinPicture::RulerShort);
  std::optional<Bitmap> longRuler;
  const fs::path longFile = fileOf(TSkinPicture::RulerLong);
  if (Exists(longFile)) {
    std::string failure;
    longRuler = ReadSkinFile(longFile, SkinFileOf(TSkinPicture::RulerLong), failure);
    if (!longRuler) LogLine(failure + ": the short ruler takes its place");
  }
  slot(TSkinPicture::RulerLong) = longRuler ? std::move(*longRuler) : shortRuler;
  return TSkinPictures(std::move(pictures), standIns);
}

}  // namespace quintaro
