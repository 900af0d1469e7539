#include "tools/hdr_common/linear_image.h"

#include <unistd.h>

#include <ImfArray.h>
#include <ImfHeader.h>
#include <ImfRgbaFile.h>

#include <stdexcept>
#include <string>

namespace quintaro::hdr {

namespace fs = std::filesystem;

LinearImage ReadExr(const fs::path& file) {
  try {
    Imf::RgbaInputFile input(file.c_str());
    LinearImage image;
    image.dataWindow = input.dataWindow();
    image.displayWindow = input.displayWindow();
    const long long width = static_cast<long long>(image.dataWindow.max.x) - image.dataWindow.min.x + 1;
    const long long height = static_cast<long long>(image.dataWindow.max.y) - image.dataWindow.min.y + 1;
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
      throw std::runtime_error("unsupported picture size " + std::to_string(width) + " x " +
                               std::to_string(height));
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);

    Imf::Array2D<Imf::Rgba> pixels(image.height, image.width);
    // The frame buffer is addressed in data-window coordinates.
    Imf::Rgba* origin = &pixels[0][0] - image.dataWindow.min.x -
                        static_cast<std::ptrdiff_t>(image.dataWindow.min.y) * image.width;
    input.setFrameBuffer(origin, 1, static_cast<std::size_t>(image.width));
    input.readPixels(image.dataWindow.min.y, image.dataWindow.max.y);

    image.rgba.resize(static_cast<std::size_t>(width * height) * 4);
    for (int y = 0; y < image.height; ++y) {
      const Imf::Rgba* row = pixels[y];
      float* out = image.Pixel(0, y);
      for (int x = 0; x < image.width; ++x, out += 4) {
        out[0] = row[x].r;
        out[1] = row[x].g;
        out[2] = row[x].b;
        out[3] = row[x].a;
      }
    }
    return image;
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot read \"" + file.string() + "\": " + error.what());
  }
}

void WriteExr(const LinearImage& image, const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temporaryName(".");
  temporaryName += file.filename().string();
  temporaryName += ".tmp-" + std::to_string(::getpid());
  const fs::path temporary = folder / temporaryName;
  try {
    Imf::Header header(image.displayWindow, image.dataWindow);
    header.compression() = Imf::ZIP_COMPRESSION;
    {
      Imf::RgbaOutputFile output(temporary.c_str(), header, Imf::WRITE_RGBA);
      Imf::Array2D<Imf::Rgba> pixels(image.height, image.width);
      for (int y = 0; y < image.height; ++y) {
        const float* in = image.Pixel(0, y);
        for (int x = 0; x < image.width; ++x, in += 4) pixels[y][x] = Imf::Rgba(in[0], in[1], in[2], in[3]);
      }
      Imf::Rgba* origin = &pixels[0][0] - image.dataWindow.min.x -
                          static_cast<std::ptrdiff_t>(image.dataWindow.min.y) * image.width;
      output.setFrameBuffer(origin, 1, static_cast<std::size_t>(image.width));
      output.writePixels(image.height);
    }
    fs::rename(temporary, file);
  } catch (const std::exception& error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write \"" + file.string() + "\": " + error.what());
  }
}

}  // namespace quintaro::hdr
