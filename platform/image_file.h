#pragma once
// Picture files: detection by content, loading into a Bitmap, header-only size, saving.
//
// Loading keeps the pixels as stored: the Exif orientation is not applied (see exif.h).
// Colour pictures load as Bgr24, grey ones as Gray8; 16-bit samples are scaled to 8 bits
// by round(v * 255 / 65535); an alpha channel, where the file has one, goes to the
// bitmap's alpha plane. Every failure (missing, empty, truncated or corrupt file, an
// unsupported variant, a picture over kMaxPixels) throws ImageError whose message names
// the file and what is wrong; no half-decoded picture is ever returned.
//
// Formats read: JPEG (colour, grey, CMYK/YCCK), PNG, TIFF (8/16-bit RGB and grey,
// palette, any compression libtiff reads), BMP (8-bit palette, 24, 32-bit), GIF (first
// frame), JPEG 2000 (JP2 and J2K codestream), OpenEXR, PNM (P5/P6, 8 and 16-bit).
//
// OpenEXR tone mapping (the file holds linear scene light, we need 8-bit sRGB):
//   1. negative and NaN values become 0;
//   2. Reinhard's global operator on luminance: L = 0.2126 R + 0.7152 G + 0.0722 B,
//      every channel is multiplied by 1 / (1 + L) (so L becomes L / (1 + L)) and clipped
//      to 1; no exposure key is applied, so linear 0.18 lands near level 110 and 1.0
//      near level 188 for grey;
//   3. the sRGB transfer curve, then x 255 rounded half to even. Alpha is clipped to 0..1.
//
// Saving writes through WriteFileAtomically: a failed save leaves any old file untouched.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/bitmap.h"

namespace quintaro {

enum class ImageFileFormat { Unknown, Jpeg, Png, Tiff, Bmp, Gif, Jpeg2000, OpenExr, Pnm };

// A file name's extension with its dot, in lower case (ASCII): ".jpg" for "A.JPG".
std::string LowerExtension(const std::filesystem::path& file);
// The name ends in .jpg or .jpeg, in any case.
bool IsJpegName(const std::filesystem::path& file);

// By the first bytes of the file, never by its extension. Unknown when the file cannot
// be read or holds none of the formats above.
ImageFileFormat DetectImageFormat(const std::filesystem::path& file);
ImageFileFormat DetectImageFormat(const std::uint8_t* data, std::size_t size);

// The name of a format for messages ("JPEG", "PNG", ...).
const char* ImageFileFormatName(ImageFileFormat format);

// The largest picture file read: the largest picture the loader takes, uncompressed at 16
// bits in four channels, with room for its metadata. A larger file is refused unread.
inline constexpr std::uintmax_t kMaxPictureFileBytes =
    static_cast<std::uintmax_t>(kMaxPixels) * 8 + (std::uintmax_t{64} << 20);

Bitmap LoadImageFile(const std::filesystem::path& file);
// For a picture to be shrunk into boxWidth x boxHeight (thumbnails): a JPEG gives the
// thumbnail in its Exif block when that one fits (ExifThumbnailForBox), else it is decoded
// reduced by its DCT scaling (DecodeJpegReduced) to no less than the fitted size; other
// formats load whole. Errors as LoadImageFile.
Bitmap LoadImageFileForBox(const std::filesystem::path& file, int boxWidth, int boxHeight);
// `name` stands for the file in error messages.
Bitmap LoadImageFromMemory(const std::uint8_t* data, std::size_t size, const std::string& name);

struct PictureSize {
  int width = 0, height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The pixel size stored in the file's header; no pixels are decoded. Throws ImageError
// like LoadImageFile when the header cannot be read or gives a size the loader refuses.
PictureSize ReadPictureSize(const std::filesystem::path& file);
// The same from a file's bytes in memory; `name` stands for the file in error messages.
PictureSize ReadPictureSize(const std::uint8_t* data, std::size_t size, const std::string& name);

enum class TiffCompression { Jpeg, None };

struct SaveOptions {
  int jpegQuality = 90;  // 1..100, clamped; used by JPEG and JPEG-compressed TIFF
  // JPEG: a restart marker before every MCU row, so that the file decodes over several
  // threads without any of them decoding rows above its own (our own working copies).
  bool jpegRestartEveryRow = false;
  // JPEG: copy the Exif, XMP and ICC markers of this file when it is a JPEG with them.
  // TIFF: copy the Exif of this file (a JPEG or a TIFF): its camera and date tags, its Exif
  // and GPS directories without the maker's notes. Either copy is made to describe the
  // written picture: its orientation (see uprightPixels), the pixel dimensions of the
  // bitmap, no thumbnail. PNG and BMP take nothing.
  std::filesystem::path copyMetadataFrom;
  // True: the bitmap was turned upright, so the copy says Orientation 1. False: its pixels
  // are stored the way the source's are, so the copy keeps the source's Orientation (a
  // viewer then turns it as it turns the source).
  bool uprightPixels = true;
  TiffCompression tiffCompression = TiffCompression::Jpeg;
  int pngCompressionLevel = 9;  // zlib level 0..9, clamped; PNG always uses the Paeth filter
};

// The format SaveImageFile writes for this file name's extension (case-insensitive);
// Unknown for an extension it does not write. Lets a caller refuse a name before it renders.
ImageFileFormat SaveFormatForFile(const std::filesystem::path& file);

// The format follows the extension, case-insensitively: .jpg/.jpeg (baseline, 4:2:0),
// .tif/.tiff, .png, .bmp (24-bit, or 8-bit for a grey bitmap). Alpha is kept by PNG and
// TIFF and dropped by JPEG and BMP. Any other extension, an empty bitmap or a failed write
// throws ImageError; the old file at that path then stays as it was.
void SaveImageFile(const Bitmap& bitmap, const std::filesystem::path& file,
                   const SaveOptions& options = {});
// The same for a picture nobody needs once it is written (a render to a file): a JPEG's
// rows are given back to the system as they are encoded, so writing it takes little memory
// beyond the picture's own. `bitmap` is empty afterwards, whether or not the save worked.
void SaveImageFile(Bitmap&& bitmap, const std::filesystem::path& file,
                   const SaveOptions& options = {});

}  // namespace quintaro
