#include "tools/hdr_common/linear_image.h"

#include <unistd.h>

#include <ImfArray.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/codecs/openexr_codec.h"
#include "platform/image_file.h"

namespace quintaro::hdr {

namespace fs = std::filesystem;

namespace {

Imath::Box2i BoxOf(const OpenExrWindow& window) {
  return Imath::Box2i(Imath::V2i(window.minX, window.minY), Imath::V2i(window.maxX, window.maxY));
}

// The output file for the library, every write checked. The library's own destructor writes
// the table of block offsets and swallows any error of its own, so the first failure is kept
// here as well as thrown, and asked for once the library is done.
class CheckedOutput final : public Imf::OStream {
 public:
  explicit CheckedOutput(const fs::path& path) : Imf::OStream(path.c_str()) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) Fail("cannot create the file");
  }
  ~CheckedOutput() override {
    if (file_) std::fclose(file_);
  }

  void write(const char c[], int n) override {
    Throw();
    if (n > 0 && std::fwrite(c, 1, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n))
      Fail("cannot write");
  }
  std::uint64_t tellp() override {
    Throw();
    const off_t at = ::ftello(file_);
    if (at < 0) Fail("cannot tell the write position");
    return static_cast<std::uint64_t>(at);
  }
  void seekp(std::uint64_t pos) override {
    Throw();
    if (::fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0) Fail("cannot seek");
  }

  // Flushes, syncs and closes; throws the first failure of the whole write.
  void Finish() {
    Throw();
    if (std::fflush(file_) != 0) Fail("cannot write");
    if (::fsync(::fileno(file_)) != 0) Fail("cannot write");
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) Fail("cannot close");
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    if (error_.empty()) error_ = std::string(what) + ": " + std::strerror(errno ? errno : EIO);
    throw std::runtime_error(error_);
  }
  void Throw() const {
    if (!error_.empty()) throw std::runtime_error(error_);
  }

  std::FILE* file_ = nullptr;
  std::string error_;
};

// The library addresses a frame buffer in data-window coordinates: its origin is where pixel
// (0, 0) would lie, usually far outside the pixels. Computed on addresses, as the library
// itself does, since such a pointer cannot be formed by pointer arithmetic.
Imf::Rgba* FrameOrigin(Imf::Rgba* first, const Imath::Box2i& window, int width) {
  const std::int64_t shift = std::int64_t{window.min.x} + std::int64_t{window.min.y} * width;
  return reinterpret_cast<Imf::Rgba*>(reinterpret_cast<std::uintptr_t>(first) -
                                      static_cast<std::uintptr_t>(shift) * sizeof(Imf::Rgba));
}

}  // namespace

LinearImage ReadExr(const fs::path& file) {
  try {
    const FileBytes bytes = ReadFileBytes(file);
    LinearRgbaPicture picture = DecodeOpenExrLinear(bytes.Span(), file.string());
    LinearImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.dataWindow = BoxOf(picture.dataWindow);
    image.displayWindow = BoxOf(picture.displayWindow);
    image.rgba = std::move(picture.rgba);
    return image;
  } catch (const ImageError& error) {
    throw std::runtime_error(error.what());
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
    CheckedOutput stream(temporary);
    {
      Imf::RgbaOutputFile output(stream, header, Imf::WRITE_RGBA);
      Imf::Array2D<Imf::Rgba> pixels(image.height, image.width);
      for (int y = 0; y < image.height; ++y) {
        const float* in = image.Pixel(0, y);
        for (int x = 0; x < image.width; ++x, in += 4) pixels[y][x] = Imf::Rgba(in[0], in[1], in[2], in[3]);
      }
      output.setFrameBuffer(FrameOrigin(&pixels[0][0], image.dataWindow, image.width), 1,
                            static_cast<std::size_t>(image.width));
      output.writePixels(image.height);
    }
    stream.Finish();
    fs::rename(temporary, file);
  } catch (const std::exception& error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write \"" + file.string() + "\": " + error.what());
  }
}

}  // namespace quintaro::hdr
