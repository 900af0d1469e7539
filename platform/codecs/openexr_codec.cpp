#include "platform/codecs/openexr_codec.h"

#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <Iex.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/codecs/openexr_chunks.h"
#include "platform/codecs/openexr_header.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

class MemoryStream final : public Imf::IStream {
 public:
  MemoryStream(ByteSpan data, const std::string& name)
      : Imf::IStream(name.c_str()), data_(data) {}
  bool isMemoryMapped() const override { return true; }
  char* readMemoryMapped(int n) override {
    Check(n);
    char* p = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data_.data() + pos_));
    pos_ += static_cast<std::size_t>(n);
    return p;
  }
  bool read(char c[], int n) override {
    Check(n);
    std::memcpy(c, data_.data() + pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return pos_ < data_.size();
  }
  std::uint64_t tellg() override { return pos_; }
  void seekg(std::uint64_t pos) override { pos_ = std::min<std::uint64_t>(pos, data_.size()); }
  void clear() override {}

 private:
  void Check(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) > data_.size() - pos_)
      throw Iex::InputExc("the OpenEXR data ends early");
  }
  ByteSpan data_;
  std::size_t pos_ = 0;
};

// Linear light 0..1 to sRGB levels. Level k begins where the encoded value times 255
// reaches k - 0.5, so a search over those 255 thresholds gives exactly the rounded curve.
class SrgbTable {
 public:
  SrgbTable() {
    for (int k = 1; k < 256; ++k) {
      const double encoded = (k - 0.5) / 255.0;
      thresholds_[k - 1] = encoded <= 0.04045 ? encoded / 12.92
                                              : std::pow((encoded + 0.055) / 1.055, 2.4);
    }
  }
  std::uint8_t operator()(double linear) const {
    return static_cast<std::uint8_t>(
        std::upper_bound(thresholds_, thresholds_ + 255, linear) - thresholds_);
  }

 private:
  double thresholds_[255];
};

const SrgbTable& Srgb() {
  static const SrgbTable table;
  return table;
}

double Linear(float v) {
  // NaN and negatives are no light; infinity is as bright as it gets.
  return std::isnan(v) || v < 0.0f ? 0.0 : std::min<double>(v, 1e30);
}

// The reader fills a channel the file lacks with 0 (alpha with 1), so a file must back its
// pixels with one of the channels read: a header of a few hundred bytes naming only other
// channels, or one sample a line, would otherwise read as a black picture of any size up to
// the pixel cap. Those channels must have a sample for every pixel (the library refuses
// subsampled ones only once the picture's memory is taken); a luminance-chroma file's
// chroma is subsampled by design and rides on its full-size luminance.
void CheckChannelsRead(const Imf::Header& header, const std::string& name) {
  bool backed = false;
  for (const char* channel : {"R", "G", "B", "Y", "A"}) {
    const Imf::Channel* found = header.channels().findChannel(channel);
    if (found == nullptr) continue;
    if (found->xSampling != 1 || found->ySampling != 1)
      ThrowLoadError(name, std::string("the OpenEXR channel ") + channel +
                               " has fewer samples than the picture has pixels");
    backed = true;
  }
  if (!backed) ThrowLoadError(name, "the OpenEXR file has no R, G, B, Y or A channel");
}

struct OpenFile {
  std::unique_ptr<MemoryStream> stream;
  std::unique_ptr<Imf::RgbaInputFile> file;
  int width = 0, height = 0;
};

OpenFile Open(ByteSpan data, const std::string& name) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  CheckOpenExrHeader(data, name);
  OpenFile open;
  try {
    open.stream = std::make_unique<MemoryStream>(data, name);
    open.file = std::make_unique<Imf::RgbaInputFile>(*open.stream, 0);  // no threads of its own
    CheckChannelsRead(open.file->header(), name);
    const Imath::Box2i window = open.file->dataWindow();
    const std::int64_t w = std::int64_t{window.max.x} - window.min.x + 1;
    const std::int64_t h = std::int64_t{window.max.y} - window.min.y + 1;
    CheckLoadSize(w, h, name);
    open.width = static_cast<int>(w), open.height = static_cast<int>(h);
  } catch (const ImageError&) {
    throw;
  } catch (const std::exception& e) {
    ThrowLoadError(name, e.what());
  }
  return open;
}

}  // namespace

ToneMappedPixel ToneMapLinear(float r, float g, float b) {
  const double lr = Linear(r), lg = Linear(g), lb = Linear(b);
  const double luminance = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
  const double scale = 1.0 / (1.0 + luminance);
  const SrgbTable& srgb = Srgb();
  return {srgb(lr * scale), srgb(lg * scale), srgb(lb * scale)};
}

std::uint8_t ToneMapLuminance(float y) {
  const double l = Linear(y);
  return Srgb()(l / (1.0 + l));
}

namespace {

// Rows read at a time: at most 64, never more than the picture has, and fewer for very wide
// pictures so the half-float band stays near 16 MB whatever the header says.
int BandRows(int width, int height) {
  constexpr std::int64_t kBandBytes = std::int64_t{16} << 20;
  const std::int64_t rowBytes = std::int64_t{width} * static_cast<std::int64_t>(sizeof(Imf::Rgba));
  return static_cast<int>(std::clamp<std::int64_t>(kBandBytes / rowBytes, 1, std::min(64, height)));
}

// Reads the checked file a band of rows at a time into a cleared half-float band and hands
// each band to `take(y0, rows, band)`, y0 counted from the data window's top.
template <typename Take>
void ReadBands(OpenFile& open, const std::string& name, Take&& take) {
  const Imath::Box2i window = open.file->dataWindow();
  const int bandRows = BandRows(open.width, open.height);
  try {
    Imf::Array2D<Imf::Rgba> band(bandRows, open.width);
    for (int y0 = 0; y0 < open.height; y0 += bandRows) {
      const int rows = std::min(bandRows, open.height - y0);
      const int fileY0 = window.min.y + y0;
      // Cleared, so no pixel ever shows what the memory held before.
      const Imf::Rgba clear(half(0.0f), half(0.0f), half(0.0f), half(0.0f));
      for (int r = 0; r < rows; ++r) std::fill(band[r], band[r] + open.width, clear);
      // The frame buffer is addressed by file coordinates: its origin lies where pixel (0, 0)
      // of the file would be, usually outside the band. Computed on addresses, as the
      // library itself does, since such a pointer cannot be formed by pointer arithmetic.
      const std::int64_t shift = std::int64_t{window.min.x} + std::int64_t{fileY0} * open.width;
      const std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(&band[0][0]) -
                                    static_cast<std::uintptr_t>(shift) * sizeof(Imf::Rgba);
      open.file->setFrameBuffer(reinterpret_cast<Imf::Rgba*>(origin), 1,
                                static_cast<std::size_t>(open.width));
      open.file->readPixels(fileY0, fileY0 + rows - 1);
      take(y0, rows, band);
    }
  } catch (const ImageError&) {
    throw;
  } catch (const std::exception& e) {
    ThrowLoadError(name, e.what());
  }
}

OpenExrWindow WindowOf(const Imath::Box2i& box) {
  return {box.min.x, box.min.y, box.max.x, box.max.y};
}

}  // namespace

Bitmap DecodeOpenExr(ByteSpan data, const std::string& name) {
  OpenFile open = Open(data, name);
  CheckOpenExrBlocks(data, name);
  const Imf::RgbaChannels channels = open.file->channels();
  const bool colour = (channels & (Imf::WRITE_RGB | Imf::WRITE_C)) != 0;
  const bool hasAlpha = (channels & Imf::WRITE_A) != 0;
  Bitmap bitmap = Bitmap::Uninitialized(open.width, open.height,
                                        colour ? PixelFormat::Bgr24 : PixelFormat::Gray8);
  if (hasAlpha) bitmap.EnsureAlpha();
  ReadBands(open, name, [&](int y0, int rows, const Imf::Array2D<Imf::Rgba>& band) {
    for (int r = 0; r < rows; ++r) {
      const Imf::Rgba* in = band[r];
      std::uint8_t* out = bitmap.Row(y0 + r);
      std::uint8_t* alpha = hasAlpha ? bitmap.AlphaRow(y0 + r) : nullptr;
      for (int x = 0; x < open.width; ++x) {
        if (colour) {
          const ToneMappedPixel p = ToneMapLinear(in[x].r, in[x].g, in[x].b);
          out[3 * x] = p.b, out[3 * x + 1] = p.g, out[3 * x + 2] = p.r;
        } else {
          out[x] = ToneMapLuminance(in[x].g);  // the library copies Y into R, G and B
        }
        if (alpha) alpha[x] = ToByteRange(ClampFinite(in[x].a, 0.0, 1.0) * 255.0);
      }
    }
  });
  return bitmap;
}

LinearRgbaPicture DecodeOpenExrLinear(ByteSpan data, const std::string& name) {
  OpenFile open = Open(data, name);
  CheckOpenExrBlocks(data, name);
  LinearRgbaPicture picture;
  picture.width = open.width, picture.height = open.height;
  picture.dataWindow = WindowOf(open.file->dataWindow());
  picture.displayWindow = WindowOf(open.file->displayWindow());
  try {
    picture.rgba.resize(static_cast<std::size_t>(open.width) * open.height * 4);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(name, "not enough memory for the picture");
  }
  ReadBands(open, name, [&](int y0, int rows, const Imf::Array2D<Imf::Rgba>& band) {
    for (int r = 0; r < rows; ++r) {
      const Imf::Rgba* in = band[r];
      float* out = picture.rgba.data() + static_cast<std::size_t>(y0 + r) * open.width * 4;
      for (int x = 0; x < open.width; ++x, out += 4) {
        out[0] = in[x].r, out[1] = in[x].g, out[2] = in[x].b, out[3] = in[x].a;
      }
    }
  });
  return picture;
}

PictureSize OpenExrPictureSize(ByteSpan data, const std::string& name) {
  const OpenFile open = Open(data, name);
  return {open.width, open.height};
}

}  // namespace quintaro
