#include "engine/source_decode.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/bitmap_ops.h"
#include "platform/codecs/codec_support.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

namespace quintaro {

namespace {

Bitmap EngineColourOf(Bitmap loaded, const std::string& name) {
  if (loaded.Empty()) throw ImageError("The picture " + name + " has no pixels");
  if (!loaded.IsGray() && !loaded.HasAlpha()) return loaded;
  return EngineColour(loaded);
}

}  // namespace

Bitmap EngineColour(const Bitmap& picture) {
  Bitmap colour = ToColor(picture);
  colour.RemoveAlpha();
  return colour;
}

Bitmap LoadEngineSource(const std::filesystem::path& fileName) {
  return EngineColourOf(LoadImageFile(fileName), fileName.string());
}

std::optional<TTwoStepSource> StartTwoStepSource(const std::filesystem::path& fileName, int resultHeight) {
  if (resultHeight < 1) return std::nullopt;
  const std::string name = fileName.string();
  auto bytes = std::make_shared<FileBytes>();
  try {
    *bytes = ReadFileBytes(fileName);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(name, "not enough memory for the file");
  }
  if (DetectImageFormat(bytes->Data(), bytes->size) != ImageFileFormat::Jpeg) return std::nullopt;
  const PictureSize size = ReadPictureSize(bytes->Data(), bytes->size, name);
  // Only the height binds: the width follows from the picture's shape.
  constexpr int kAnyWidth = 65535;
  if (JpegReducedScale(size.width, size.height, kAnyWidth, resultHeight) == 8) return std::nullopt;
  TTwoStepSource source;
  // One decompressor: the threads a split decode would take are the first preview's.
  source.full = std::async(std::launch::async, [bytes, name] {
    try {
      return EngineColourOf(DecodeJpegWithSessions(bytes->Span(), name, 1), name);
    } catch (const std::bad_alloc&) {
      ThrowLoadError(name, "not enough memory for the picture");
    }
  });
  try {
    source.reduced = EngineColourOf(DecodeJpegReduced(bytes->Span(), name, kAnyWidth, resultHeight), name);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(name, "not enough memory for the picture");
  }
  // A failed reduced decode leaves the whole one to end in the future's destructor.
  return source;
}

}  // namespace quintaro
