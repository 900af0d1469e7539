/*
 * Loads, measures and saves pictures by choosing the codec for them. Reading goes by content:
 * DetectImageFormat names the format from the first bytes, and Decode or HeaderSize passes the
 * data to the matching codec. Saving goes by the file's extension: Save prepares the encoder as a
 * closure, with copied metadata where the format takes it, and WriteFileAtomically runs it on a
 * temporary file.
 */
#include "platform/image_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/byte_source.h"
#include "platform/codecs/codec_support.h"
#include "platform/codecs/exif_thumbnail.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg2000_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/jpeg_metadata.h"
#include "platform/codecs/openexr_codec.h"
#include "platform/codecs/png_codec.h"
#include "platform/codecs/png_encoder.h"
#include "platform/codecs/pnm_codec.h"
#include "platform/codecs/tiff_codec.h"
#include "platform/log.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The views are made with explicit lengths because several signatures contain NUL, where a view of
// the bare literal would end; the first JPEG 2000 one even begins with it.
struct Magic {
  ImageFileFormat format;
  std::string_view bytes;
};

// First bytes of each format (PNM has its own test below).
constexpr std::array kMagics = {
    Magic{ImageFileFormat::Jpeg, std::string_view("\xFF\xD8\xFF", 3)},
    Magic{ImageFileFormat::Png, std::string_view("\x89PNG\r\n\x1A\n", 8)},
    Magic{ImageFileFormat::Tiff, std::string_view("II*\0", 4)},
    Magic{ImageFileFormat::Tiff, std::string_view("MM\0*", 4)},
    Magic{ImageFileFormat::Tiff, std::string_view("II+\0", 4)},  // BigTIFF
    Magic{ImageFileFormat::Tiff, std::string_view("MM\0+", 4)},
    Magic{ImageFileFormat::Bmp, std::string_view("BM", 2)},
    Magic{ImageFileFormat::Gif, std::string_view("GIF87a", 6)},
    Magic{ImageFileFormat::Gif, std::string_view("GIF89a", 6)},
    Magic{ImageFileFormat::Jpeg2000, std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)},
    Magic{ImageFileFormat::Jpeg2000, std::string_view("\xFF\x4F\xFF\x51", 4)},  // codestream
    Magic{ImageFileFormat::OpenExr, std::string_view("\x76\x2F\x31\x01", 4)},
};
// The length of the longest signature above. A longer one needs this raised, or detection from a
// path could never match it.
constexpr std::size_t kMagicBytes = 12;

// Enough for the header of every format in nearly every file; ReadPictureSize reads the
// whole file when the header reaches further.
constexpr std::size_t kHeaderPrefix = 256 * 1024;

// Unknown leaves the switch for the error at the end, which tells an empty file from an
// unrecognised one.
Bitmap Decode(ImageFileFormat format, ByteSpan data, const std::string& name) {
  switch (format) {
    case ImageFileFormat::Jpeg: return DecodeJpeg(data, name);
    case ImageFileFormat::Png: return DecodePng(data, name);
    case ImageFileFormat::Tiff: return DecodeTiff(data, name);
    case ImageFileFormat::Bmp: return DecodeBmp(data, name);
    case ImageFileFormat::Gif: return DecodeGif(data, name);
    case ImageFileFormat::Jpeg2000: return DecodeJpeg2000(data, name);
    case ImageFileFormat::OpenExr: return DecodeOpenExr(data, name);
    case ImageFileFormat::Pnm: return DecodePnm(data, name);
    case ImageFileFormat::Unknown: break;
  }
  ThrowLoadError(name, data.empty() ? "the file is empty" : "not a picture file of a known format");
}

// The counterpart of Decode for sizes alone. A new format needs a case in both, or its pictures
// would load but not be measured.
PictureSize HeaderSize(ImageFileFormat format, ByteSpan data, const std::string& name) {
  switch (format) {
    case ImageFileFormat::Jpeg: return JpegPictureSize(data, name);
    case ImageFileFormat::Png: return PngPictureSize(data, name);
    case ImageFileFormat::Tiff: return TiffPictureSize(data, name);
    case ImageFileFormat::Bmp: return BmpPictureSize(data, name);
    case ImageFileFormat::Gif: return GifPictureSize(data, name);
    case ImageFileFormat::Jpeg2000: return Jpeg2000PictureSize(data, name);
    case ImageFileFormat::OpenExr: return OpenExrPictureSize(data, name);
    case ImageFileFormat::Pnm: return PnmPictureSize(data, name);
    case ImageFileFormat::Unknown: break;
  }
  ThrowLoadError(name, data.empty() ? "the file is empty" : "not a picture file of a known format");
}

}  // namespace

// Changes only ASCII letters, so the result does not depend on the locale: "Photo.JPG" gives
// ".jpg". A name without an extension gives an empty string.
std::string LowerExtension(const fs::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool IsJpegName(const fs::path& file) {
  const std::string ext = LowerExtension(file);
  return ext == ".jpg" || ext == ".jpeg";
}

// Each test compares the size before touching the bytes, so short data is never read past its end
// and a null pointer is fine with size 0.
ImageFileFormat DetectImageFormat(const std::uint8_t* data, std::size_t size) {
  for (const Magic& m : kMagics)
    if (size >= m.bytes.size() && std::memcmp(data, m.bytes.data(), m.bytes.size()) == 0)
      return m.format;
  // Two letters are a weak signature, so white space must follow them. Only the binary kinds, P5
  // and P6, are recognised.
  if (size >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6') && std::isspace(data[2]))
    return ImageFileFormat::Pnm;
  return ImageFileFormat::Unknown;
}

ImageFileFormat DetectImageFormat(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint8_t head[kMagicBytes] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // gcount tells how much was really read: a file that cannot be opened gives 0 bytes and so
  // Unknown, and a short one is judged by what it has.
  return DetectImageFormat(head, static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
}

const char* ImageFileFormatName(ImageFileFormat format) {
  switch (format) {
    case ImageFileFormat::Jpeg: return "JPEG";
    case ImageFileFormat::Png: return "PNG";
    case ImageFileFormat::Tiff: return "TIFF";
    case ImageFileFormat::Bmp: return "BMP";
    case ImageFileFormat::Gif: return "GIF";
    case ImageFileFormat::Jpeg2000: return "JPEG 2000";
    case ImageFileFormat::OpenExr: return "OpenEXR";
    case ImageFileFormat::Pnm: return "PNM";
    case ImageFileFormat::Unknown: break;
  }
  return "unknown";
}

Bitmap LoadImageFromMemory(const std::uint8_t* data, std::size_t size, const std::string& name) {
  // Null data counts as empty whatever the size says, and ends in the message for an empty file.
  const ByteSpan bytes(data, data ? size : 0);
  try {
    return Decode(DetectImageFormat(bytes.data(), bytes.size()), bytes, name);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(name, "not enough memory for the picture");
  }
}

// Lack of memory is reported separately for the file's bytes, here, and for the decoded picture,
// in LoadImageFromMemory.
Bitmap LoadImageFile(const fs::path& file) {
  FileBytes bytes;
  try {
    bytes = ReadFileBytes(file);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(file.string(), "not enough memory for the file");
  }
  return LoadImageFromMemory(bytes.Data(), bytes.size, file.string());
}

// Tries the cheapest way first: the Exif thumbnail, then a reduced decode for JPEG, then a full
// decode for the other formats. Those come back at full size, so callers must be ready for a
// picture larger than the box. A box without a positive width and height skips the thumbnail.
Bitmap LoadImageFileForBox(const fs::path& file, int boxWidth, int boxHeight) {
  // A camera's own thumbnail is read from the head of the file; the rest stays unread.
  if (boxWidth > 0 && boxHeight > 0) {
    const FileSource source(file);
    if (source.Opened())
      if (std::optional<Bitmap> thumbnail = ExifThumbnailForBox(source, boxWidth, boxHeight, file.string()))
        return std::move(*thumbnail);
  }
  FileBytes bytes;
  try {
    bytes = ReadFileBytes(file);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(file.string(), "not enough memory for the file");
  }
  const std::string name = file.string();
  if (DetectImageFormat(bytes.Data(), bytes.size) != ImageFileFormat::Jpeg)
    return LoadImageFromMemory(bytes.Data(), bytes.size, name);
  try {
    return DecodeJpegReduced(bytes.Span(), name, boxWidth, boxHeight);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(name, "not enough memory for the picture");
  }
}

// Measures from the first 256 KiB and reads the whole file only when the codec fails on that part.
PictureSize ReadPictureSize(const fs::path& file) {
  const std::string name = file.string();
  // Refused as the loader refuses it, though only the header is read.
  std::error_code ec;
  // With the error code, file_size does not throw. When the size cannot be found the check is
  // skipped, and the read below has to deal with the file.
  if (const std::uintmax_t size = fs::file_size(file, ec); !ec) CheckPictureFileSize(size, name);
  FileBytes head = ReadFileBytes(file, kHeaderPrefix);
  const ImageFileFormat format = DetectImageFormat(head.Data(), head.size);
  try {
    return HeaderSize(format, head.Span(), name);
  } catch (const ImageError&) {
    // A second try helps only when the prefix was filled, so that more may follow, and the format
    // is known. A file of 100 KiB has already been seen whole, so its error stands.
    if (head.size < kHeaderPrefix || format == ImageFileFormat::Unknown) throw;
  }
  // The header reaches past the prefix (large metadata, a directory at the end of a TIFF).
  const FileBytes whole = ReadFileBytes(file);
  return HeaderSize(format, whole.Span(), name);
}

PictureSize ReadPictureSize(const std::uint8_t* data, std::size_t size, const std::string& name) {
  const ByteSpan bytes(data, data ? size : 0);
  try {
    return HeaderSize(DetectImageFormat(bytes.data(), bytes.size()), bytes, name);
  } catch (const std::bad_alloc&) {
    ThrowLoadError(name, "not enough memory for the picture");
  }
}

// Fewer formats are written than read: ".gif" gives Unknown, which Save refuses.
ImageFileFormat SaveFormatForFile(const fs::path& file) {
  static constexpr std::pair<const char*, ImageFileFormat> kWritten[] = {
      {".jpg", ImageFileFormat::Jpeg}, {".jpeg", ImageFileFormat::Jpeg},
      {".tif", ImageFileFormat::Tiff}, {".tiff", ImageFileFormat::Tiff},
      {".png", ImageFileFormat::Png},  {".bmp", ImageFileFormat::Bmp},
  };
  const std::string ext = LowerExtension(file);
  // `ext` is a std::string, so == compares the text and not the pointers.
  for (const auto& [name, format] : kWritten)
    if (ext == name) return format;
  return ImageFileFormat::Unknown;
}

namespace {

// `consumed` (the bitmap itself, or nullptr): let go of while it is written, where the
// format's encoder can, and empty afterwards.
void Save(const Bitmap& bitmap, Bitmap* consumed, const fs::path& file, const SaveOptions& options) {
  // The branches below only build `encode`; it runs inside WriteFileAtomically at the end.
  // Everything that can be refused beforehand, an unknown extension or an empty picture, is
  // therefore refused before any writing starts.
  const ImageFileFormat format = SaveFormatForFile(file);
  std::function<void(const fs::path&)> encode;
  if (format == ImageFileFormat::Jpeg) {
    std::vector<JpegMarker> markers;
    if (!options.copyMetadataFrom.empty()) {
      markers = MetadataMarkersForCopy(options.copyMetadataFrom, bitmap.Width(), bitmap.Height(),
                                       options.uprightPixels);
      // An empty list is normal for a source without metadata, so only a missing source is logged.
      // The picture is saved either way.
      if (markers.empty() && !fs::exists(options.copyMetadataFrom))
        LogLine("No metadata copied to \"" + file.string() + "\": \"" +
                options.copyMetadataFrom.string() + "\" is missing");
    }
    // `markers` ends with this block but `encode` runs after it, so the list is moved into the
    // closure. What is captured by reference, such as `bitmap`, `file` and `options`, lasts until
    // Save returns.
    encode = [&, markers = std::move(markers)](const fs::path& temporary) {
      // `consumed` is `bitmap` under another name, so on this path the closure can run only once
      // and nothing may use the pixels after it.
      if (consumed != nullptr)
        EncodeJpegLettingGo(std::move(*consumed), temporary, options.jpegQuality, markers, file, 0,
                            options.jpegRestartEveryRow);
      else
        EncodeJpeg(bitmap, temporary, options.jpegQuality, markers, file, 0, options.jpegRestartEveryRow);
    };
  } else if (format == ImageFileFormat::Tiff) {
    std::optional<TiffMetadataCopy> metadata;
    if (!options.copyMetadataFrom.empty())
      metadata = TiffMetadataForCopy(options.copyMetadataFrom, bitmap.Width(), bitmap.Height(), options.uprightPixels);
    // Moved into the closure for the same reason as the JPEG markers. The encoder gets a null
    // pointer when there is nothing to copy.
    encode = [&, metadata = std::move(metadata)](const fs::path& temporary) {
      EncodeTiff(bitmap, temporary, options.tiffCompression, options.jpegQuality, file,
                 metadata ? &*metadata : nullptr);
    };
  } else if (format == ImageFileFormat::Png) {
    encode = [&](const fs::path& temporary) {
      EncodePng(bitmap, temporary, options.pngCompressionLevel, file);
    };
  } else if (format == ImageFileFormat::Bmp) {
    encode = [&](const fs::path& temporary) { EncodeBmp(bitmap, temporary, file); };
  } else {
    ThrowSaveError(file, "no picture format is known for the extension \"" + LowerExtension(file) + "\"");
  }
  // Comes after the choice of format, so an unknown extension is reported first, and before the
  // write, as the pixels may be gone afterwards.
  if (bitmap.Empty()) ThrowSaveError(file, "the picture is empty");
  // An ImageError passes through unchanged; other standard exceptions from the writing are turned
  // into one, so callers can catch a single type.
  try {
    WriteFileAtomically(file, encode);
  } catch (const ImageError&) {
    throw;
  } catch (const std::exception& e) {
    throw ImageError(e.what());  // already names the file
  }
}

}  // namespace

// Passing no `consumed` makes the JPEG branch use the encoder that leaves the caller's bitmap
// whole.
void SaveImageFile(const Bitmap& bitmap, const fs::path& file, const SaveOptions& options) {
  Save(bitmap, nullptr, file, options);
}

void SaveImageFile(Bitmap&& bitmap, const fs::path& file, const SaveOptions& options) {
  // The local takes over the pixels, so they are released when this returns or throws, even for
  // formats whose encoder cannot let go of them early. The caller has given them up even if saving
  // fails.
  Bitmap picture = std::move(bitmap);
  Save(picture, &picture, file, options);
}

}  // namespace quintaro
