#include "platform/codecs/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "platform/band_runner.h"
#include "platform/codecs/jpeg_blocks.h"
#include "platform/codecs/jpeg_scan_coder.h"
#include "platform/codecs/jpeg_restart_segments.h"
#include "platform/codecs/jpeg_row_segments.h"
#include "platform/codecs/jpeg_segments.h"
#include "platform/codecs/libjpeg_decoder.h"

namespace quintaro {

namespace {

using libjpeg::Decoder;
using libjpeg::DecoderPtr;
using libjpeg::ErrorManager;

inline std::uint8_t Product255(unsigned a, unsigned b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// CMYK as Adobe writes it stores every ink inverted (255 = no ink).
void CmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    bgr[0] = Product255(y, k);
    bgr[1] = Product255(m, k);
    bgr[2] = Product255(c, k);
  }
}

// Jump frame. Rows go straight into `pixels`; CMYK goes through `cmykRow` (width x 4 bytes).
// The output layout is the one ComputeOutput worked out.
bool DecodeRows(Decoder* d, int components, std::uint8_t* pixels, std::size_t stride, std::uint8_t* cmykRow) {
  if (!libjpeg::StartOutput(d, components)) return false;
  if (setjmp(d->err.jump)) return false;
  jpeg_decompress_struct& cinfo = d->cinfo;
  const JDIMENSION width = cinfo.output_width;
  const JDIMENSION height = cinfo.output_height;
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo.output_scanline < height) {
    const JDIMENSION first = cinfo.output_scanline;
    JDIMENSION got;
    if (cmykRow != nullptr) {
      rows[0] = cmykRow;
      got = jpeg_read_scanlines(&cinfo, rows, 1);
      if (got == 1)
        CmykRowToBgr(cmykRow, pixels + stride * first, width, cinfo.saw_Adobe_marker);
    } else {
      const JDIMENSION count = std::min<JDIMENSION>(kBatch, height - first);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + stride * (first + i);
      got = jpeg_read_scanlines(&cinfo, rows, count);
    }
    if (got == 0) {
      std::snprintf(d->err.message, sizeof d->err.message, "JPEG data ends early");
      return false;
    }
  }
  d->err.rowsComplete = true;
  jpeg_finish_decompress(&cinfo);
  return true;
}

DecoderPtr OpenHeader(ByteSpan data, const std::string& name) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  DecoderPtr d = libjpeg::NewDecoder();
  if (!libjpeg::ReadHeader(d.get(), data.data(), data.size())) ThrowLoadError(name, d->err.message);
  return d;
}

// The output colour space of a file's colour space: grey stays grey, CMYK and YCCK come
// out as CMYK and are converted per row, everything else comes out as BGR.
struct OutputLayout {
  J_COLOR_SPACE space = JCS_EXT_BGR;
  PixelFormat format = PixelFormat::Bgr24;
  int components = 3;
  bool cmyk = false;
};

OutputLayout LayoutFor(J_COLOR_SPACE fileSpace) {
  switch (fileSpace) {
    case JCS_GRAYSCALE: return {JCS_GRAYSCALE, PixelFormat::Gray8, 1, false};
    case JCS_CMYK:
    case JCS_YCCK: return {JCS_CMYK, PixelFormat::Bgr24, 4, true};
    default: return {};
  }
}

// Decodes at the DCT scale scaleNum/8 (8: full size); a large full-size picture over up to
// `sessions` decompressors (0: as many as pay, 1: one).
Bitmap DecodeAtScale(DecoderPtr d, ByteSpan data, const std::string& name, int scaleNum, int sessions) {
  const OutputLayout layout = LayoutFor(d->cinfo.jpeg_color_space);
  if (!libjpeg::ComputeOutput(d.get(), layout.space, scaleNum)) ThrowLoadError(name, d->err.message);
  const jpeg_decompress_struct& cinfo = d->cinfo;
  CheckLoadSize(cinfo.output_width, cinfo.output_height, name);
  Bitmap bitmap = Bitmap::Uninitialized(static_cast<int>(cinfo.output_width),
                                        static_cast<int>(cinfo.output_height), layout.format);
  const int split = layout.cmyk ? 1 : JpegDecodeSessions(cinfo, sessions);
  if (split > 1) {
    // Each decompressor first-touches the rows it writes, so the split needs no TouchPages.
    const JpegRowsTarget target{data, layout.space, layout.components, bitmap.Data(), bitmap.Stride(),
                                bitmap.Height(), JpegRowsPerStep(cinfo)};
    if (const std::optional<JpegRestartRows> restarts = FindJpegRestartRows(data, cinfo)) {
      // Parts decode nothing twice but a row of context each: one a processor.
      if (DecodeJpegAtRestarts(target, *restarts, sessions > 1 ? split : LogicalProcessorCount())) return bitmap;
    } else if (DecodeJpegInSegments(target, split)) {
      return bitmap;
    }
    // Something was unusual: the plain decode below gives the message and the decision.
  } else {
    // Decoding is one thread's work; the clearing of the picture's fresh pages need not be.
    TouchPages(bitmap.Data(), bitmap.SizeBytes());
  }
  std::unique_ptr<std::uint8_t[]> cmykRow;
  if (layout.cmyk) cmykRow = std::make_unique<std::uint8_t[]>(std::size_t{cinfo.output_width} * 4);
  if (!DecodeRows(d.get(), layout.components, bitmap.Data(), bitmap.Stride(), cmykRow.get()))
    ThrowLoadError(name, d->err.message);
  return bitmap;
}

// ceil(size * num / 8), the size libjpeg gives a dimension at the scale num/8.
std::int64_t ScaledDimension(std::int64_t size, int num) { return (size * num + 7) / 8; }

}  // namespace

Bitmap DecodeJpeg(ByteSpan data, const std::string& name) { return DecodeJpegWithSessions(data, name, 0); }

Bitmap DecodeJpegWithSessions(ByteSpan data, const std::string& name, int sessions) {
  DecoderPtr d = OpenHeader(data, name);
  CheckLoadSize(d->cinfo.image_width, d->cinfo.image_height, name);
  return DecodeAtScale(std::move(d), data, name, 8, sessions);
}

int JpegReducedScale(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return 8;
  if (width <= boxWidth && height <= boxHeight) return 8;  // never enlarged: the whole picture
  // The picture fitted into the box, the shorter side rounded up (integers, so a side that
  // fits exactly is never taken for one pixel more).
  const std::int64_t w = width, h = height, bw = boxWidth, bh = boxHeight;
  std::int64_t needWidth = bw, needHeight = bh;
  if (w * bh >= h * bw)
    needHeight = (h * bw + w - 1) / w;
  else
    needWidth = (w * bh + h - 1) / h;
  for (int num = 1; num < 8; ++num)
    if (ScaledDimension(w, num) >= needWidth && ScaledDimension(h, num) >= needHeight) return num;
  return 8;
}

Bitmap DecodeJpegReduced(ByteSpan data, const std::string& name, int boxWidth, int boxHeight) {
  DecoderPtr d = OpenHeader(data, name);
  // A JPEG is at most 65535 pixels on a side.
  const int num = JpegReducedScale(static_cast<int>(d->cinfo.image_width), static_cast<int>(d->cinfo.image_height),
                                   boxWidth, boxHeight);
  return DecodeAtScale(std::move(d), data, name, num, 0);
}

PictureSize JpegPictureSize(ByteSpan data, const std::string& name) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  DecoderPtr d = libjpeg::NewDecoder();
  // A header the loader would refuse (cut before the scan, damaged, too large) gives no size.
  if (!libjpeg::ReadHeader(d.get(), data.data(), data.size())) ThrowLoadError(name, d->err.message);
  CheckLoadSize(d->cinfo.image_width, d->cinfo.image_height, name);
  return {static_cast<int>(d->cinfo.image_width), static_cast<int>(d->cinfo.image_height)};
}

namespace {

struct Encoder {
  jpeg_compress_struct cinfo;
  ErrorManager err;
};

struct MarkerView {
  int code;
  const std::uint8_t* data;
  unsigned size;
};

// Jump frame.
bool EncodeRows(Encoder* e, std::FILE* out, const std::uint8_t* pixels, std::size_t stride,
                int width, int height, bool gray, int quality, const MarkerView* markers,
                std::size_t markerCount, bool writeJfif, bool restartEveryRow) {
  if (setjmp(e->err.jump)) return false;
  jpeg_compress_struct& cinfo = e->cinfo;
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = gray ? 1 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
  if (gray) {
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = writeJfif ? TRUE : FALSE;
  } else {
    SetColourJpegSettings(cinfo, quality, writeJfif);
  }
  if (restartEveryRow) cinfo.restart_in_rows = 1;
  jpeg_start_compress(&cinfo, TRUE);
  for (std::size_t i = 0; i < markerCount; ++i)
    jpeg_write_marker(&cinfo, markers[i].code, markers[i].data, markers[i].size);
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo.next_scanline < cinfo.image_height) {
    const JDIMENSION first = cinfo.next_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kBatch, cinfo.image_height - first);
    for (JDIMENSION i = 0; i < count; ++i)
      rows[i] = const_cast<JSAMPROW>(pixels + stride * (first + i));
    if (jpeg_write_scanlines(&cinfo, rows, count) == 0) {
      std::snprintf(e->err.message, sizeof e->err.message, "the JPEG encoder stopped");
      return false;
    }
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

// The coefficients of a camera-sized picture are tens of megabytes that the stripes fill
// first thing: in huge pages they fault a fraction as often. The library lays the rows out
// in runs of one allocation each.
void AdviseHugeBlockRows(JBLOCKARRAY rows, JDIMENSION count, JDIMENSION blocksAcross) {
  const std::size_t rowBytes = blocksAcross * sizeof(JBLOCK);
  for (JDIMENSION first = 0; first < count;) {
    JDIMENSION end = first + 1;
    while (end < count && reinterpret_cast<std::uint8_t*>(rows[end]) ==
                              reinterpret_cast<std::uint8_t*>(rows[end - 1]) + rowBytes)
      ++end;
    AdviseHugePages(rows[first], rowBytes * (end - first));
    first = end;
  }
}

// Jump frame: a colour picture whose blocks are made over `stripes` stripes in parallel and
// then entropy-coded in order, to the same bytes as EncodeRows.
bool EncodeStriped(Encoder* e, std::FILE* out, const BgrRows& rows, int quality, int stripes,
                   const MarkerView* markers, std::size_t markerCount, bool writeJfif, bool restartEveryRow,
                   const JpegRowsDone* rowsDone, JpegScan* scan, std::string* stripeError) {
  if (setjmp(e->err.jump)) return false;
  jpeg_compress_struct& cinfo = e->cinfo;
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(rows.width);
  cinfo.image_height = static_cast<JDIMENSION>(rows.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  SetColourJpegSettings(cinfo, quality, writeJfif);
  if (restartEveryRow) cinfo.restart_in_rows = 1;
  jvirt_barray_ptr arrays[3];
  JBLOCKARRAY blocks[3];
  const auto across = static_cast<JDIMENSION>(JpegMcusAcross(rows.width));
  const auto down = static_cast<JDIMENSION>(JpegMcusDown(rows.height));
  for (int c = 0; c < 3; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    const JDIMENSION high = down * static_cast<JDIMENSION>(comp.v_samp_factor);
    arrays[c] = cinfo.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               FALSE, across * static_cast<JDIMENSION>(comp.h_samp_factor),
                                               high, high);
  }
  cinfo.mem->realize_virt_arrays(reinterpret_cast<j_common_ptr>(&cinfo));
  for (int c = 0; c < 3; ++c) {
    const JDIMENSION high = down * static_cast<JDIMENSION>(cinfo.comp_info[c].v_samp_factor);
    blocks[c] = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], 0, high, TRUE);
    AdviseHugeBlockRows(blocks[c], high, across * static_cast<JDIMENSION>(cinfo.comp_info[c].h_samp_factor));
  }
  if (!MakeJpegBlocksInStripes(rows, quality, blocks, stripes, *stripeError, *rowsDone)) return false;
  // The scan is coded in stripes too when it can be; else libjpeg codes it in one go.
  const bool coded = CodeJpegScanInStripes(cinfo, blocks, stripes, *scan);
  jpeg_write_coefficients(&cinfo, arrays);
  if (coded) WriteJpegScanAsCoded(cinfo, *scan);
  for (std::size_t i = 0; i < markerCount; ++i)
    jpeg_write_marker(&cinfo, markers[i].code, markers[i].data, markers[i].size);
  jpeg_finish_compress(&cinfo);
  return true;
}

struct EncoderDeleter {
  void operator()(Encoder* e) const {
    jpeg_destroy_compress(&e->cinfo);
    delete e;
  }
};

// Stripes pay from about a megapixel; inside a band the siblings keep the processors busy.
// Stripes of a few MCU rows each are taken from the top by one band a processor, so the rows
// they have used up can be let go while the others are still being made.
int StripesFor(const Bitmap& bitmap, int asked) {
  if (bitmap.IsGray()) return 1;
  if (asked > 0) return asked;
  if (RunningInBand() || static_cast<long>(bitmap.Width()) * bitmap.Height() < (1L << 20)) return 1;
  constexpr int kMcuRowsAStripe = 4;
  return std::max(LogicalProcessorCount(), JpegMcusDown(bitmap.Height()) / kMcuRowsAStripe);
}

// `rowsDone`, when set, is told as the picture's rows are made into blocks.
void Encode(const Bitmap& bitmap, const JpegRowsDone& rowsDone, const std::filesystem::path& path, int quality,
            const std::vector<JpegMarker>& markers, const std::filesystem::path& target, int stripesAsked,
            bool restartEveryRow) {
  std::vector<MarkerView> views;
  bool hasExif = false;
  for (const JpegMarker& m : markers) {
    if (m.payload.size() > kMaxJpegSegmentPayload) continue;
    views.push_back({m.code, m.payload.data(), static_cast<unsigned>(m.payload.size())});
    if (m.code == 0xE1 && IsExifPayload(m.payload)) hasExif = true;
  }
  std::unique_ptr<Encoder, EncoderDeleter> e(new Encoder{});
  e->cinfo.err = &e->err.pub;
  libjpeg::InstallErrorManager(e->err);
  OutputFile out(path, target);
  quality = std::clamp(quality, 1, 100);
  const int stripes = StripesFor(bitmap, stripesAsked);
  std::string stripeError;
  JpegScan scan;  // outlives the jump frame, which only points to it
  const bool written =
      stripes > 1
          ? EncodeStriped(e.get(), out.Get(),
                          BgrRows{bitmap.Data(), bitmap.Stride(), bitmap.Width(), bitmap.Height()},
                          quality, stripes, views.data(), views.size(), !hasExif, restartEveryRow, &rowsDone,
                          &scan, &stripeError)
          : EncodeRows(e.get(), out.Get(), bitmap.Data(), bitmap.Stride(), bitmap.Width(),
                       bitmap.Height(), bitmap.IsGray(), quality, views.data(), views.size(),
                       !hasExif, restartEveryRow);
  if (!written) ThrowSaveError(target, stripeError.empty() ? std::string(e->err.message) : stripeError);
  out.Close();
}

}  // namespace

void EncodeJpeg(const Bitmap& bitmap, const std::filesystem::path& path, int quality,
                const std::vector<JpegMarker>& markers, const std::filesystem::path& target,
                int stripesAsked, bool restartEveryRow) {
  Encode(bitmap, {}, path, quality, markers, target, stripesAsked, restartEveryRow);
}

void EncodeJpegLettingGo(Bitmap&& bitmap, const std::filesystem::path& path, int quality,
                         const std::vector<JpegMarker>& markers, const std::filesystem::path& target,
                         int stripesAsked, bool restartEveryRow) {
  Bitmap picture = std::move(bitmap);  // gone when this returns, whether or not it was written
  Encode(picture, [&picture](int endRow) { picture.GiveBackRowsAbove(endRow); }, path, quality, markers, target,
         stripesAsked, restartEveryRow);
}

}  // namespace quintaro
