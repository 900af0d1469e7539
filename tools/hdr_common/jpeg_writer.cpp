/*
 * Compresses packed RGB bytes to a JPEG under a temporary name and renames it to the target once
 * all is on disk. WriteJpeg owns the file and the error state, while Encode does the libjpeg work
 * and reports failure by returning false, with the message left in ErrorManager.
 */
#include "tools/hdr_common/jpeg_writer.h"

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace quintaro::hdr {

namespace fs = std::filesystem;

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, which OnError casts to the
// whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this jumps back into Encode after saving the
// text.
void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Everything libjpeg touches lives here, so nothing with a destructor is skipped by the
// error jump.
bool Encode(std::FILE* out, int width, int height, const std::uint8_t* rgb, int quality,
            ErrorManager& errors) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  // Set before the first libjpeg call that can fail. It gives 0 here and 1 when OnError jumps
  // back, and the compressor is then released.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Must follow jpeg_set_defaults, which would reset the quality tables; the defaults in turn need
  // the colour space set above.
  jpeg_set_quality(&info, quality, TRUE);
  // A restart marker before every row of blocks: the editor decodes a converted picture whole
  // again and again (every export, every 1:1 view), and such a file splits over every processor.
  info.restart_in_rows = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg only reads the row but takes a non-const pointer. The cast to size_t keeps the
    // offset from overflowing int.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

void WriteJpeg(const fs::path& file, int width, int height, const std::vector<std::uint8_t>& rgb,
               int quality) {
  // The exact size matters because Encode reads width * 3 bytes for each row without further
  // checks.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3)
    throw std::runtime_error("cannot write \"" + file.string() + "\": no picture");
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temporaryName(".");
  // In the target's folder, so the rename stays within one file system; the process id keeps two
  // running tools apart.
  temporaryName += file.filename().string();
  temporaryName += ".tmp-" + std::to_string(::getpid());
  const fs::path temporary = folder / temporaryName;
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write \"" + file.string() + "\"");
  ErrorManager errors{};
  const bool encoded = Encode(out, width, height, rgb.data(), quality, errors);
  // Synced before the rename, so the target's name never points to data not yet written out.
  const bool flushed = std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
  // Closed even when an earlier step failed, so the handle does not leak.
  const bool closed = std::fclose(out) == 0;
  std::error_code ec;
  if (encoded && flushed && closed) fs::rename(temporary, file, ec);
  if (!encoded || !flushed || !closed || ec) {
    // Reusing ec is fine here: the failure is already decided, and an error while removing is
    // ignored.
    fs::remove(temporary, ec);
    throw std::runtime_error("cannot write \"" + file.string() + "\"" +
                             (encoded ? std::string() : std::string(": ") + errors.message));
  }
}

}  // namespace quintaro::hdr
