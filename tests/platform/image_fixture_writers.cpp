/*
 * Encodes small synthetic test images straight through the format libraries, so that a test can
 * choose layout details such as bit depth, planes, tiling, interlacing or extra markers. Pixels
 * come from a callback taking x, y and channel, except in the EXR writer, whose callback returns a
 * whole pixel. For PNG and JPEG the rows are built completely first, then a helper that can be
 * left by longjmp does the library calls, and the caller frees the library state before it throws.
 * WriteOneOfEachFormat fills a folder by combining SaveImageFile with the GIF, JPEG 2000, EXR and
 * PNM writers.
 */
#include "image_fixture_writers.h"

#include <ImfRgbaFile.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "image_test_support.h"

namespace quintaro::test {

// The tags go in before any pixel data because libtiff derives the strip, tile and scanline sizes
// from them. A planar configuration of PLANARCONFIG_SEPARATE switches from one pass over
// interleaved samples to one full pass per channel.
void WriteTiffFixture(const fs::path& file, const TiffFixture& s, const SampleFn& value) {
  TIFF* tif = TIFFOpen(file.c_str(), "w");
  if (!tif) throw std::runtime_error("TIFFOpen failed");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
  // This pseudo-tag belongs to the JPEG codec, so libtiff knows it only once the compression tag
  // is set. It makes the codec convert RGB to YCbCr itself, and scanline and tile sizes then count
  // three full samples per pixel.
  if (s.compression == COMPRESSION_JPEG && s.photometric == PHOTOMETRIC_YCBCR)
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // we hand over RGB rows
  if (s.orientation) TIFFSetField(tif, TIFFTAG_ORIENTATION, s.orientation);
  if (!s.make.empty()) TIFFSetField(tif, TIFFTAG_MAKE, s.make.c_str());
  // A negative value leaves the tag out, which keeps 0 usable as a real kind
  // (EXTRASAMPLE_UNSPECIFIED).
  if (s.extraSample >= 0) {
    const std::uint16_t kind = static_cast<std::uint16_t>(s.extraSample);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  if (!s.colormap.empty()) {
    // The map holds all reds, then all greens, then all blues. With 768 entries n is 256, so green
    // starts at 256 and blue at 512. libtiff reads 1 << bits entries from each pointer, so n has
    // to match the bit depth set above.
    const std::size_t n = s.colormap.size() / 3;
    TIFFSetField(tif, TIFFTAG_COLORMAP, s.colormap.data(), s.colormap.data() + n,
                 s.colormap.data() + 2 * n);
  }
  const bool separate = s.planar == PLANARCONFIG_SEPARATE;
  const int planes = separate ? s.samples : 1;
  const int perPixel = separate ? 1 : s.samples;
  // Packs `count` pixels of plane `plane` starting at (x0, y) into `out`.
  auto pack = [&](std::uint8_t* out, int x0, int y, int count, int plane) {
    // This branch stores one sample per pixel and ORs it in, so `out` must be zeroed beforehand
    // and a value must fit in s.bits, or it spills into its neighbour.
    if (s.bits < 8) {  // whole bytes per row, most significant bits first
      for (int i = 0; i < count; ++i) {
        const unsigned v = x0 + i < s.width && y < s.height ? value(x0 + i, y, plane) : 0;
        const int bit = i * s.bits;
        // With 4 bits and i = 3, bit is 12: the value goes into byte 1 with shift 8 - 4 - 4 = 0,
        // the low half. For i = 2 the shift is 4, the high half.
        out[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bits - bit % 8));
      }
      return;
    }
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < perPixel; ++k) {
        // In separate mode perPixel is 1 and k stays 0, so the channel has to come from the plane
        // being written.
        const int c = separate ? plane : k;
        // Positions outside the image become 0 without a call to the callback, so callbacks never
        // see coordinates beyond the width or height.
        const unsigned v = x0 + i < s.width && y < s.height ? value(x0 + i, y, c) : 0;
        const std::size_t at = static_cast<std::size_t>(i) * perPixel + k;
        // 16-bit samples are stored in host byte order, which is what libtiff expects in the
        // buffers it is handed.
        if (s.bits == 16)
          reinterpret_cast<std::uint16_t*>(out)[at] = static_cast<std::uint16_t>(v);
        else
          out[at] = static_cast<std::uint8_t>(v);
      }
  };
  if (s.tiled) {
    const int tile = 16;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
    // TIFFTileSize works from the tile tags, so they must be set before this call.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(TIFFTileSize(tif)));
    const std::size_t rowBytes = static_cast<std::size_t>(tile) * perPixel * (s.bits / 8);
    for (int plane = 0; plane < planes; ++plane)
      for (int ty = 0; ty < s.height; ty += tile)
        for (int tx = 0; tx < s.width; tx += tile) {
          std::fill(buffer.begin(), buffer.end(), 0);
          // Tiles are always full size, so those on the right and bottom edges reach past the
          // image. At width 40 the tiles start at 0, 16 and 32, and the last one has columns 40 to
          // 47 filled with zeros by pack.
          for (int r = 0; r < tile; ++r) pack(buffer.data() + rowBytes * r, tx, ty + r, tile, plane);
          if (TIFFWriteTile(tif, buffer.data(), tx, ty, 0, static_cast<std::uint16_t>(plane)) < 0)
            throw std::runtime_error("TIFFWriteTile failed");
        }
  } else {
    // JPEG strips need a height that is a multiple of the MCU height, which is 16 with 2x2 chroma
    // subsampling. The other codecs get 3 rows, so even a small image spans several strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.compression == COMPRESSION_JPEG ? 16 : 3);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tif)));
    // The plane loop is outermost because compressed scanlines must be written in sequence within
    // a strip, and separate planes have strips of their own.
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < s.height; ++y) {
        // Clears the previous row's bits, which the OR in pack would otherwise mix into this one.
        std::fill(row.begin(), row.end(), 0);
        pack(row.data(), 0, y, s.width, plane);
        if (TIFFWriteScanline(tif, row.data(), y, static_cast<std::uint16_t>(plane)) < 0)
          throw std::runtime_error("TIFFWriteScanline failed");
      }
  }
  TIFFClose(tif);
}

namespace {

// libpng reports errors by longjmp: nothing with a destructor lives in this frame.
bool WritePngRows(png_structp png, png_infop info, std::FILE* out, const PngFixture* s,
                  png_bytepp rows) {
  // An error in any libpng call below returns here a second time with a nonzero value, so the
  // caller sees false and still does its cleanup.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, out);
  png_set_IHDR(png, info, s->width, s->height, s->bitDepth, s->colorType,
               s->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette goes in before the transparency, and both before png_write_info, which writes
  // those chunks ahead of the image data.
  if (!s->paletteRgb.empty())
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(s->paletteRgb.data()),
                 static_cast<int>(s->paletteRgb.size() / 3));
  if (!s->transparency.empty())
    png_set_tRNS(png, info, s->transparency.data(), static_cast<int>(s->transparency.size()), nullptr);
  // Negative means no transparent grey, since 0 (black) is a valid choice.
  if (s->transparentGrey >= 0) {
    png_color_16 grey{};
    grey.gray = static_cast<png_uint_16>(s->transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  png_write_info(png, info);
  // Takes the whole image at once and runs the seven Adam7 passes itself when interlacing is on,
  // so rows stay in plain top-to-bottom order.
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// Palette images count as one sample because each pixel stores just an index.
int PngSamples(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
  }
}

}  // namespace

void WritePngFixture(const fs::path& file, const PngFixture& s, const SampleFn& value) {
  const int samples = PngSamples(s.colorType);
  // Rounds up to whole bytes: 5 pixels of one 2-bit sample need 10 bits, and (10 + 7) / 8 gives 2
  // bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(s.width) * samples * s.bitDepth + 7) / 8;
  std::vector<std::vector<std::uint8_t>> data(s.height, std::vector<std::uint8_t>(rowBytes, 0));
  std::vector<png_bytep> rows;
  for (int y = 0; y < s.height; ++y) {
    // `rows` keeps raw pointers into `data`, so `data` has its final size from the start and must
    // outlive the write.
    std::uint8_t* row = data[y].data();
    for (int x = 0; x < s.width; ++x)
      for (int c = 0; c < samples; ++c) {
        const unsigned v = value(x, y, c);
        const std::size_t index = static_cast<std::size_t>(x) * samples + c;
        if (s.bitDepth == 16) {
          // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34 on any host.
          row[2 * index] = static_cast<std::uint8_t>(v >> 8);
          row[2 * index + 1] = static_cast<std::uint8_t>(v);
        } else if (s.bitDepth == 8) {
          row[index] = static_cast<std::uint8_t>(v);
        } else {
          const std::size_t bit = index * s.bitDepth;
          // Packs from the most significant bit down: with 2 bits per sample, index 5 gives bit
          // 10, so byte 1 with shift 8 - 2 - 2 = 4.
          row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bitDepth - bit % 8));
        }
      }
    rows.push_back(row);
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool ok = WritePngRows(png, info, out, &s, rows.data());
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
  if (!ok) throw std::runtime_error("libpng could not write the fixture");
}

void WriteGifFixture(const fs::path& file, const GifFixture& s, const SampleFn& index) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
  if (!gif) throw std::runtime_error("EGifOpenFileName failed");
  // Selects GIF89a, the version that defines the graphics control extension written before each
  // frame.
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> colours(256);
  // Reads 768 palette bytes, so paletteRgb has to hold 256 full RGB triples.
  for (int i = 0; i < 256; ++i)
    colours[i] = {s.paletteRgb[3 * i], s.paletteRgb[3 * i + 1], s.paletteRgb[3 * i + 2]};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifPutScreenDesc(gif, s.screenWidth, s.screenHeight, 8, s.backgroundIndex, map);
  auto putFrame = [&](int transparent, bool interlaced, const SampleFn& pixel) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    // Takes a palette index, or -1 (giflib's NO_TRANSPARENT_COLOR) for none.
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control block applies to the image that follows it, so it must precede the image
    // descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, interlaced, nullptr);
    std::vector<int> order;
    if (interlaced) {
      // giflib writes lines in the order it receives them, so the four interlace passes are laid
      // out here. For height 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < s.height; y += step[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < s.height; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(s.width);
    for (int y : order) {
      for (int x = 0; x < s.width; ++x) line[x] = static_cast<GifPixelType>(pixel(x, y, 0));
      EGifPutLine(gif, line.data(), s.width);
    }
  };
  putFrame(s.transparentIndex, s.interlaced, index);
  // Later frames are solid index 0, which makes them easy to tell from the first if a reader picks
  // the wrong one.
  if (s.secondFrame) putFrame(-1, false, [](int, int, int) { return 0u; });
  for (int frame = 0; frame < s.moreFrames; ++frame) putFrame(-1, false, [](int, int, int) { return 0u; });
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error("EGifCloseFile failed");
}

void WriteJpeg2000Fixture(const fs::path& file, bool jp2, int width, int height, int components,
                          int precision, const SampleFn& value, int tileSize) {
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;  // lossless
  // Turns on allocation by rate, which the layer count and rate above rely on.
  parameters.cp_disto_alloc = 1;
  parameters.numresolution = 3;
  // A tileSize of 0 or less keeps the encoder default of one tile for the whole image.
  if (tileSize > 0) {
    parameters.tile_size_on = OPJ_TRUE;
    parameters.cp_tdx = parameters.cp_tdy = tileSize;
  }
  std::vector<opj_image_cmptparm_t> parts(components);
  for (auto& p : parts) {
    p = {};
    p.dx = p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(width);
    p.h = static_cast<OPJ_UINT32>(height);
    p.prec = static_cast<OPJ_UINT32>(precision);
    p.sgnd = 0;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parts.data(),
                                        components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
  image->x0 = image->y0 = 0;
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  // With 2 or 4 components the last one is marked as alpha, giving grey plus alpha or RGB plus
  // alpha.
  if (components == 2 || components == 4) image->comps[components - 1].alpha = 1;
  for (int c = 0; c < components; ++c)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image->comps[c].data[y * width + x] = static_cast<OPJ_INT32>(value(x, y, c));
  // The colour transform mixes the first three components, so it needs at least three. It must be
  // set before opj_setup_encoder reads the parameters.
  if (components >= 3) parameters.tcp_mct = 1;
  opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &parameters, image);
  opj_stream_t* stream = opj_stream_create_default_file_stream(file.c_str(), OPJ_FALSE);
  // The && chain stops at the first failing step, while the cleanup below runs either way before
  // the throw.
  const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) throw std::runtime_error("OpenJPEG could not write the fixture");
}

void WriteExrFixture(const fs::path& file, int width, int height, bool withAlpha,
                     bool luminanceOnly, const std::function<ExrPixel(int x, int y)>& pixel) {
  std::vector<Imf::Rgba> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const ExrPixel p = pixel(x, y);
      pixels[static_cast<std::size_t>(y) * width + x] = Imf::Rgba(p.r, p.g, p.b, p.a);
    }
  // For the luminance modes OpenEXR computes Y from the RGB values, so the callback supplies
  // colour in every mode.
  const Imf::RgbaChannels channels =
      luminanceOnly ? (withAlpha ? Imf::WRITE_YA : Imf::WRITE_Y)
                    : (withAlpha ? Imf::WRITE_RGBA : Imf::WRITE_RGB);
  Imf::RgbaOutputFile out(file.c_str(), width, height, channels);
  // Strides count pixels, not bytes: 1 between neighbours and width between rows.
  out.setFrameBuffer(pixels.data(), 1, static_cast<std::size_t>(width));
  out.writePixels(height);
}

void WritePnmFixture(const fs::path& file, bool colour, int width, int height, int maxValue,
                     const SampleFn& value, const std::string& comment) {
  std::ofstream out(file, std::ios::binary);
  out << (colour ? "P6\n" : "P5\n");
  // The comment must stay on one line, because text after a line break would be parsed as the
  // header's size fields.
  if (!comment.empty()) out << "# " << comment << "\n";
  out << width << " " << height << "\n" << maxValue << "\n";
  const int channels = colour ? 3 : 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        const unsigned v = value(x, y, c);
        // Above 255 a PNM sample takes two bytes, high byte first: 300 is written as 1, 44.
        if (maxValue > 255) out.put(static_cast<char>(v >> 8));
        out.put(static_cast<char>(v & 0xFF));
      }
}

namespace {

struct JpegFailure {
  // Must stay the first member: libjpeg holds only a pointer to pub, and JumpOut casts it back to
  // the whole struct.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, so this jumps to the setjmp in CompressRows, which
// must be armed before any call that can fail.
void JumpOut(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1); }

// libjpeg reports errors by longjmp: nothing with a destructor lives in this frame.
bool CompressRows(jpeg_compress_struct* cinfo, JpegFailure* err, std::FILE* out, int width,
                  int height, int components, bool ycck, int quality, bool jfif, bool progressive,
                  const ExtraSegment* segments, std::size_t segmentCount, JSAMPARRAY rows) {
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_stdio_dest(cinfo, out);
  cinfo->image_width = static_cast<JDIMENSION>(width);
  cinfo->image_height = static_cast<JDIMENSION>(height);
  cinfo->input_components = components;
  // jpeg_set_defaults picks the file's colour space from this one, so it has to be set first.
  cinfo->in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(cinfo);
  if (components == 4) jpeg_set_colorspace(cinfo, ycck ? JCS_YCCK : JCS_CMYK);
  jpeg_set_quality(cinfo, quality, TRUE);
  // Comes after the colour space calls, because they set this flag themselves and would overwrite
  // the choice.
  cinfo->write_JFIF_header = jfif ? TRUE : FALSE;
  // The scan script depends on the component count and colour space, so both must be final by now.
  if (progressive) jpeg_simple_progression(cinfo);
  jpeg_start_compress(cinfo, TRUE);
  // Extra markers are accepted only between jpeg_start_compress and the first scanline.
  for (std::size_t i = 0; i < segmentCount; ++i)
    jpeg_write_marker(cinfo, segments[i].marker, segments[i].payload.data(),
                      static_cast<unsigned>(segments[i].payload.size()));
  jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(height));
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

void WriteJpegFixture(const fs::path& file, int width, int height, int components, bool ycck,
                      int quality, const SampleFn& value, bool jfif,
                      const std::vector<ExtraSegment>& segments, bool progressive) {
  std::vector<std::vector<JSAMPLE>> data(height, std::vector<JSAMPLE>(static_cast<std::size_t>(width) * components));
  std::vector<JSAMPROW> rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        data[y][static_cast<std::size_t>(x) * components + c] = static_cast<JSAMPLE>(value(x, y, c));
    rows.push_back(data[y].data());
  }
  jpeg_compress_struct cinfo{};
  JpegFailure err{};
  // The standard handlers are installed first, then the fatal one is replaced, as the default
  // error_exit would end the process.
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpOut;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  const bool ok = CompressRows(&cinfo, &err, out, width, height, components, ycck, quality, jfif,
                               progressive, segments.data(), segments.size(), rows.data());
  jpeg_destroy_compress(&cinfo);
  std::fclose(out);
  if (!ok) throw std::runtime_error("libjpeg could not write the fixture");
}

std::vector<std::pair<fs::path, ImageFileFormat>> WriteOneOfEachFormat(const fs::path& folder) {
  const Bitmap picture = PatternBitmap(40, 30);
  auto value = [](int x, int y, int c) { return static_cast<unsigned>((x * 5 + y * 3 + c * 40) & 0xFF); };
  std::vector<std::pair<fs::path, ImageFileFormat>> files = {
      {folder / "one.jpg", ImageFileFormat::Jpeg}, {folder / "one.png", ImageFileFormat::Png},
      {folder / "one.tif", ImageFileFormat::Tiff}, {folder / "one.bmp", ImageFileFormat::Bmp},
      {folder / "one.gif", ImageFileFormat::Gif},  {folder / "one.jp2", ImageFileFormat::Jpeg2000},
      {folder / "one.j2k", ImageFileFormat::Jpeg2000}, {folder / "one.exr", ImageFileFormat::OpenExr},
      {folder / "one.ppm", ImageFileFormat::Pnm},  {folder / "one.pgm", ImageFileFormat::Pnm}};
  // The writers below pick paths by position, so the order of the list matters: entries 0 to 3 go
  // through SaveImageFile, 4 to 9 through the fixture writers.
  for (int i = 0; i < 4; ++i) SaveImageFile(picture, files[i].first);
  GifFixture gif;
  gif.screenWidth = gif.width = 40, gif.screenHeight = gif.height = 30;
  gif.paletteRgb.resize(768);
  // Makes a grey ramp in which entry n is (n, n, n), so the index written for a pixel is also its
  // brightness.
  for (int i = 0; i < 768; ++i) gif.paletteRgb[i] = static_cast<std::uint8_t>(i / 3);
  WriteGifFixture(files[4].first, gif, value);
  WriteJpeg2000Fixture(files[5].first, true, 40, 30, 3, 8, value);
  WriteJpeg2000Fixture(files[6].first, false, 40, 30, 1, 8, value);
  WriteExrFixture(files[7].first, 40, 30, false, false, [](int x, int y) {
    return ExrPixel{x / 40.0f, y / 30.0f, 0.5f, 1.0f};
  });
  WritePnmFixture(files[8].first, true, 40, 30, 255, value);
  // A maximum of 65535 forces two-byte samples, though the pattern stays within 0 to 255 and so
  // every high byte is 0.
  WritePnmFixture(files[9].first, false, 40, 30, 65535, value);
  return files;
}

}  // namespace quintaro::test
