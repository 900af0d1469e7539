#include "engine/bitmap_io/jpeg_bitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <jpeglib.h>

#include "engine/jpeg/jpeg_decoder.h"
#include "platform/atomic_file.h"

namespace quintaro {

namespace {

constexpr int kJpegQuality = 90;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Compresses into a malloc'ed buffer. Plain C state only between setjmp and longjmp.
bool Compress(const Bitmap& bitmap, unsigned char** out, unsigned long* size, ErrorManager& err) {
  jpeg_compress_struct cinfo;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.message[0] = '\0';
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  cinfo.input_components = bitmap.IsGray() ? 1 : 3;
  cinfo.in_color_space = bitmap.IsGray() ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);  // baseline, Huffman, one interleaved scan, 4:2:0
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

void SaveBitmapAsJpeg(const Bitmap& bitmap, const std::filesystem::path& path) {
  if (bitmap.Empty()) throw ImageError("SaveBitmapAsJpeg: empty picture for " + path.string());
  if (bitmap.Width() > JPEG_MAX_DIMENSION || bitmap.Height() > JPEG_MAX_DIMENSION)
    throw ImageError("SaveBitmapAsJpeg: picture too large for JPEG: " + path.string());
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  ErrorManager err;
  const bool ok = Compress(bitmap, &buffer, &size, err);
  // After a failure the memory destination may already have replaced the buffer it
  // reported, so only a finished buffer is ours to free (failures here mean no memory).
  if (!ok) buffer = nullptr;
  struct FreeBuffer {
    unsigned char* p;
    ~FreeBuffer() { std::free(p); }
  } owner{buffer};
  if (!ok) throw ImageError("SaveBitmapAsJpeg: " + std::string(err.message) + ": " + path.string());
  WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(buffer), size));
}

bool LoadJpegToBitmap(Bitmap& target, const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path);
  std::optional<Bitmap> picture =
      DecodeJpegToBitmap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!picture) return false;
  target = std::move(*picture);
  return true;
}

}  // namespace quintaro
