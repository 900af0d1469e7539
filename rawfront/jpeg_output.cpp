#include "rawfront/jpeg_output.h"

#include "platform/atomic_file.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/image_file.h"

namespace quintaro {

void SaveJpeg(const Bitmap& picture, const std::filesystem::path& file) {
  if (picture.Empty()) throw ImageError("There is no picture to save as \"" + file.string() + "\"");
  try {
    WriteFileAtomically(file, [&](const std::filesystem::path& temporary) {
      // Restart markers before every row of blocks: the editor decodes the developed picture
      // whole again and again, and such a file splits over every processor.
      EncodeJpeg(picture, temporary, SaveOptions{}.jpegQuality, {}, file, 0, true);
    });
  } catch (const ImageError&) {
    throw;
  } catch (const std::exception& error) {
    throw ImageError(error.what());
  }
}

}  // namespace quintaro
