#pragma once
// TIFF through libtiff: 8 and 16-bit RGB and grey, palette, alpha, any compression libtiff
// reads (JPEG included); other layouts libtiff can turn into RGBA are read that way.

#include <filesystem>
#include <string>

#include "platform/codecs/codec_support.h"
#include "platform/codecs/tiff_metadata_copy.h"
#include "platform/image_file.h"

namespace quintaro {

// The first picture of the file, rows as stored (the Orientation tag is not applied).
Bitmap DecodeTiff(ByteSpan data, const std::string& name);
PictureSize TiffPictureSize(ByteSpan data, const std::string& name);

// 8-bit RGB or grey, alpha as an unassociated extra sample; JPEG-compressed (YCbCr 4:2:0
// for colour without alpha) at `jpegQuality`, or uncompressed. With `metadata`, the
// picture carries those tags and directories.
void EncodeTiff(const Bitmap& bitmap, const std::filesystem::path& path,
                TiffCompression compression, int jpegQuality, const std::filesystem::path& target,
                const TiffMetadataCopy* metadata = nullptr);

}  // namespace quintaro
