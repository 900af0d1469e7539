#include "platform/codecs/libjpeg_decoder.h"

#include <jerror.h>

namespace quintaro::libjpeg {

namespace {

void JumpWithMessage(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// libjpeg warns about damaged data and then fills in grey or decodes garbage: a file it
// warns about is refused, whichever row the warning comes at. Only warnings about header
// details that leave every pixel as stored are let through, and a missing end marker once
// every row is decoded.
bool HarmlessWarning(int code, bool rowsComplete) {
  switch (code) {
    case JWRN_JFIF_MAJOR:    // an unknown JFIF version number
    case JWRN_ADOBE_XFORM:   // an unknown Adobe transform code: the colour space decides
      return true;
    case JWRN_JPEG_EOF:
      return rowsComplete;
    default:
      return false;
  }
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (!HarmlessWarning(cinfo->err->msg_code, err->rowsComplete)) JumpWithMessage(cinfo);
}

}  // namespace

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpWithMessage;
  err.pub.emit_message = OnMessage;
  err.rowsComplete = false;
  err.message[0] = '\0';
}

void DecoderDeleter::operator()(Decoder* d) const {
  jpeg_destroy_decompress(&d->cinfo);
  delete d;
}

DecoderPtr NewDecoder() {
  DecoderPtr d(new Decoder{});  // zeroed, so destroying is safe at every step
  d->cinfo.err = &d->err.pub;
  InstallErrorManager(d->err);
  return d;
}

bool ReadHeader(Decoder* d, const std::uint8_t* data, std::size_t size) {
  if (setjmp(d->err.jump)) return false;
  jpeg_create_decompress(&d->cinfo);
  jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(d->err.message, sizeof d->err.message, "no picture in the JPEG data");
    return false;
  }
  return true;
}

bool ComputeOutput(Decoder* d, J_COLOR_SPACE outSpace, int scaleNum) {
  if (setjmp(d->err.jump)) return false;
  d->cinfo.out_color_space = outSpace;
  d->cinfo.scale_num = static_cast<unsigned>(scaleNum);
  d->cinfo.scale_denom = 8;
  d->cinfo.dct_method = JDCT_ISLOW;
  jpeg_calc_output_dimensions(&d->cinfo);
  return true;
}

bool StartOutput(Decoder* d, int components) {
  if (setjmp(d->err.jump)) return false;
  jpeg_decompress_struct& cinfo = d->cinfo;
  const JDIMENSION width = cinfo.output_width;
  const JDIMENSION height = cinfo.output_height;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != width || cinfo.output_height != height ||
      cinfo.output_components != components) {
    std::snprintf(d->err.message, sizeof d->err.message, "unexpected JPEG output layout");
    return false;
  }
  return true;
}

}  // namespace quintaro::libjpeg
