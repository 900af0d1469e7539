/*
 * Makes, takes apart and checks the JPEG files used by the decoder tests, all in memory. Files are
 * encoded from a generated picture by libjpeg-turbo and decoded again either by its float inverse
 * DCT or by a direct double-precision evaluation of the coefficients it reads. A separate group of
 * functions cuts a file into marker pieces, whose bytes can be edited and joined again. The
 * libjpeg calls use the standard error handler, which ends the process on a fatal error, so these
 * decoders are meant for valid files.
 */
#include "jpeg_test_files.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include "platform/numeric.h"

namespace quintaro::jpegtest {

Bitmap NoisyPicture(int width, int height, std::uint32_t seed) {
  Bitmap b(width, height);
  // The added 1 keeps seed 0 from giving a zero state, which the xorshift steps below could never
  // leave.
  std::uint32_t state = seed * 2654435761u + 1;
  auto noise = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Noise lies between -20 and 20.
    return static_cast<int>(state % 41) - 20;
  };
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < width; ++x) {
      // Tiles of 7x5 pixels do not line up with 8x8 blocks, so sharp edges fall inside blocks and
      // produce high frequencies.
      const bool edge = ((x / 7) + (y / 5)) % 3 == 0;
      // The lower limit of 1 avoids a division by zero in pictures one pixel wide.
      const int base_r = 255 * x / std::max(1, width - 1);
      const int base_g = 255 * y / std::max(1, height - 1);
      const int base_b = static_cast<int>(128 + 100 * std::sin(0.3 * x + 0.2 * y));
      row[3 * x + 0] = ClampByte(base_b + noise() + (edge ? 40 : 0));
      row[3 * x + 1] = ClampByte(base_g + noise() - (edge ? 30 : 0));
      row[3 * x + 2] = ClampByte(base_r + noise());
    }
  }
  return b;
}

Bytes EncodeJpeg(const Bitmap& picture, const JpegOptions& o) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  // With a null buffer, jpeg_mem_dest allocates the memory itself and enlarges it as needed.
  // Pointer and size are final after jpeg_finish_compress, and the caller has to free the buffer.
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(picture.Width());
  c.image_height = static_cast<JDIMENSION>(picture.Height());
  c.input_components = o.components;
  switch (o.components) {
    case 1: c.in_color_space = JCS_GRAYSCALE; break;
    case 3: c.in_color_space = JCS_EXT_BGR; break;
    case 4: c.in_color_space = JCS_CMYK; break;
    default: c.in_color_space = JCS_UNKNOWN; break;
  }
  // The defaults depend on the input colour space and overwrite the other parameters, so the
  // colour space is set before this call, and quality, sampling and restart interval after it.
  jpeg_set_defaults(&c);
  // TRUE limits quantisation steps to 255, which gives the 8-bit tables that MakeTwelveBit
  // expects.
  jpeg_set_quality(&c, o.quality, TRUE);
  // A fourth component keeps the factors chosen by jpeg_set_defaults.
  for (int i = 0; i < std::min(o.components, 3); ++i) {
    c.comp_info[i].h_samp_factor = o.h[i];
    c.comp_info[i].v_samp_factor = o.v[i];
  }
  c.restart_interval = static_cast<unsigned>(o.restart_mcus);
  c.arith_code = o.arithmetic ? TRUE : FALSE;
  if (o.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.Width()) * o.components);
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* src = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint8_t* p = src + 3 * x;
      std::uint8_t* d = row.data() + static_cast<std::size_t>(x) * o.components;
      if (o.components == 1) d[0] = GreyOf(p[2], p[1], p[0]);
      // A fourth component repeats the blue value, as 3 % 3 is 0. One component is left out here
      // because its grey value is already stored.
      for (int k = 0; k < o.components && o.components != 1; ++k) d[k] = p[k % 3];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The bytes are copied before the free below; destroying the compressor does not release this
  // buffer.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {

Bitmap TurboDecode(const Bytes& file, bool ycc) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  const bool grey = d.num_components == 1;
  // The output format and DCT method must be set between reading the header and starting
  // decompression. Asking for YCbCr skips the colour conversion, so the transform's own output can
  // be compared.
  d.out_color_space = grey ? JCS_GRAYSCALE : (ycc ? JCS_YCbCr : JCS_EXT_BGR);
  d.dct_method = JDCT_FLOAT;
  jpeg_start_decompress(&d);
  Bitmap out(static_cast<int>(d.output_width), static_cast<int>(d.output_height));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(d.output_width) * 3);
  while (d.output_scanline < d.output_height) {
    // Taken before the read, which moves output_scanline on.
    const int y = static_cast<int>(d.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&d, rows, 1);
    std::uint8_t* dst = out.Row(y);
    for (int x = 0; x < out.Width(); ++x)
      for (int k = 0; k < 3; ++k) dst[3 * x + k] = grey ? row[x] : row[3 * x + k];
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

}  // namespace

Bitmap TurboDecodeFloat(const Bytes& file) { return TurboDecode(file, false); }
Bitmap TurboDecodeFloatYcc(const Bytes& file) { return TurboDecode(file, true); }

// Evaluates each block straight from the definition of the inverse DCT. Nothing is rounded until
// the final colour value, so errors from intermediate steps do not enter the reference.
// quant_scale multiplies the dequantised coefficients, which lets an 8-bit file stand for its
// 12-bit counterpart.
Bitmap ReferenceDecode(const Bytes& file, int quant_scale, bool twelve_bit) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&d);
  const int width = static_cast<int>(d.image_width);
  const int height = static_cast<int>(d.image_height);
  const int count = d.num_components;
  // A single component is stored block by block at full resolution, whatever its declared factors
  // are.
  const int hmax = count == 1 ? 1 : d.max_h_samp_factor;
  const int vmax = count == 1 ? 1 : d.max_v_samp_factor;

  // basis[n][x][u] = C(u)/2 · cos((2x + 1)uπ/(16·n)) for n = 1 (8 positions), 2 (16).
  double basis[3][16][8] = {};
  for (int n = 1; n <= 2; ++n)
    for (int x = 0; x < 8 * n; ++x)
      for (int u = 0; u < 8; ++u)
        basis[n][x][u] = (u == 0 ? std::numbers::sqrt2 / 2 : 1.0) / 2 *
                         std::cos((2 * x + 1) * u * std::numbers::pi / (16.0 * n));

  std::vector<std::vector<double>> planes(count, std::vector<double>(
                                                     static_cast<std::size_t>(width) * height));
  for (int c = 0; c < count; ++c) {
    const jpeg_component_info& info = d.comp_info[c];
    // The number of pixels per sample: a component with factor 1 beside a maximum of 2 gives 2, so
    // one block covers 16 pixels. The basis table has entries for 1 and 2, so other ratios must
    // not be passed in.
    const int rh = count == 1 ? 1 : hmax / info.h_samp_factor;
    const int rv = count == 1 ? 1 : vmax / info.v_samp_factor;
    const JQUANT_TBL* q = info.quant_table;
    for (int by = 0; by < static_cast<int>(info.height_in_blocks); ++by) {
      JBLOCKARRAY rows = (*d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d),
                                                      coefficients[c], by, 1, FALSE);
      for (int bx = 0; bx < static_cast<int>(info.width_in_blocks); ++bx) {
        const JCOEF* block = rows[0][bx];
        double f[8][8];
        // libjpeg keeps both coefficients and quantisation steps in natural order, so k / 8 is the
        // vertical frequency, k % 8 the horizontal one, and no zigzag step is needed.
        for (int k = 0; k < 64; ++k)
          f[k / 8][k % 8] = static_cast<double>(block[k]) * q->quantval[k] * quant_scale;
        // The transform is separable: rows are summed first, and the columns then reuse those sums
        // for every y.
        double across[8][16];  // [v][x]
        for (int v = 0; v < 8; ++v)
          for (int x = 0; x < 8 * rh; ++x) {
            double s = 0;
            for (int u = 0; u < 8; ++u) s += basis[rh][x][u] * f[v][u];
            across[v][x] = s;
          }
        for (int y = 0; y < 8 * rv; ++y) {
          const int py = by * 8 * rv + y;
          if (py >= height) break;
          for (int x = 0; x < 8 * rh; ++x) {
            const int px = bx * 8 * rh + x;
            // Blocks at the edge reach past the picture: at width 37 the fifth full-resolution
            // block covers 32 to 39, and its last three columns are dropped.
            if (px >= width) break;
            double s = 0;
            for (int v = 0; v < 8; ++v) s += basis[rv][y][v] * across[v][x];
            planes[c][static_cast<std::size_t>(py) * width + px] = s;
          }
        }
      }
    }
  }
  // The coefficient arrays belong to the decompressor, so all reading from them must be done by
  // now.
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);

  const double offset = twelve_bit ? 2048 : 128;
  auto sample = [twelve_bit](double v) {
    const double r = RoundHalfEven(v);
    // Clamps in 12 bits, then the conversion cuts off the fraction, which equals a shift by 4:
    // 2063 / 16 is 128.9 and gives 128.
    if (twelve_bit) return static_cast<std::uint8_t>(std::clamp(r, 0.0, 4095.0) / 16);
    return static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
  };
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      const double luma = planes[0][i] + offset;
      if (count == 1) {
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = sample(luma);
        continue;
      }
      // Chroma got no offset, so it is already centred on zero as the colour formulas need.
      const double cb = planes[1][i], cr = planes[2][i];
      row[3 * x + 0] = sample(luma + 1.772 * cb);
      row[3 * x + 1] = sample(luma - 0.34414 * cb - 0.71414 * cr);
      row[3 * x + 2] = sample(luma + 1.402 * cr);
    }
  }
  return out;
}

// Cuts a file into pieces that give the same bytes when joined in order. It expects a well-formed
// file with no stray bytes between segments and throws where a marker should start but does not.
std::vector<Piece> SplitJpeg(const Bytes& f) {
  std::vector<Piece> pieces;
  std::size_t pos = 0;
  while (pos + 1 < f.size()) {
    if (f[pos] != 0xFF) throw std::runtime_error("SplitJpeg: no marker");
    const int marker = f[pos + 1];
    std::size_t end = pos + 2;
    // SOI, EOI and restart markers stand alone, without a length field.
    if (marker != 0xD8 && marker != 0xD9 && !(marker >= 0xD0 && marker <= 0xD7)) {
      end = pos + 2 + (f[pos + 2] << 8 | f[pos + 3]);
      // A scan piece holds its header, the coded data and the restart markers inside it, so
      // RestartMarkers can search it as a whole.
      if (marker == 0xDA) {
        // Entropy-coded data up to the next marker other than RSTn.
        while (end + 1 < f.size() &&
               !(f[end] == 0xFF && f[end + 1] != 0x00 && !(f[end + 1] >= 0xD0 && f[end + 1] <= 0xD7)))
          ++end;
      }
    }
    pieces.push_back(Piece{marker, Bytes(f.begin() + static_cast<std::ptrdiff_t>(pos),
                                         f.begin() + static_cast<std::ptrdiff_t>(end))});
    pos = end;
  }
  return pieces;
}

Bytes JoinJpeg(const std::vector<Piece>& pieces) {
  Bytes out;
  // The marker fields are ignored: what ends up in the file is the bytes alone, so changing a
  // marker means changing byte 1.
  for (const Piece& p : pieces) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  return out;
}

// Gives the first match, or -1 if there is none; callers that index with the result must know that
// the marker is present.
int FindPiece(const std::vector<Piece>& pieces, int marker) {
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].marker == marker) return static_cast<int>(i);
  return -1;
}

Bytes MakeTwelveBit(const Bytes& file) {
  std::vector<Piece> pieces = SplitJpeg(file);
  for (Piece& p : pieces) {
    if (p.marker == 0xDB) {
      Bytes body;
      // Each table takes 65 bytes, one for its number and 64 steps, and a segment may hold
      // several.
      for (std::size_t i = 4; i + 64 < p.bytes.size() + 0; i += 65) {
        body.push_back(static_cast<std::uint8_t>(0x10 | (p.bytes[i] & 15)));
        for (int k = 0; k < 64; ++k) {
          // A step of 17 becomes 272 and is stored as 0x01 0x10. The largest, 255, becomes 4080.
          const int v = p.bytes[i + 1 + k] * 16;
          body.push_back(static_cast<std::uint8_t>(v >> 8));
          body.push_back(static_cast<std::uint8_t>(v & 255));
        }
      }
      // The tables have nearly doubled, so the length must be worked out anew: one table gives 129
      // + 2 = 131.
      const std::size_t length = body.size() + 2;
      p.bytes = {0xFF, 0xDB, static_cast<std::uint8_t>(length >> 8),
                 static_cast<std::uint8_t>(length & 255)};
      p.bytes.insert(p.bytes.end(), body.begin(), body.end());
    } else if (p.marker == 0xC0) {
      // Baseline frames allow 8-bit samples alone, so the frame becomes extended sequential. Both
      // the field and the byte change, keeping later searches in step with the file.
      p.marker = 0xC1;
      p.bytes[1] = 0xC1;
      p.bytes[4] = 12;
    }
  }
  return JoinJpeg(pieces);
}

Difference Compare(const Bitmap& a, const Bitmap& b) {
  Difference d;
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) {
    // One more than two bytes can differ by, so a mismatch in size or format fails any limit on
    // the maximum. The count stays at its initial value.
    d.max = 256;
    return d;
  }
  for (std::size_t i = 0; i < a.SizeBytes(); ++i) {
    const int diff = std::abs(a.Data()[i] - b.Data()[i]);
    d.max = std::max(d.max, diff);
    d.count += diff != 0;
  }
  return d;
}

}  // namespace quintaro::jpegtest
