#pragma once
// Carrying a JPEG's metadata (Exif, XMP, ICC) over to a new picture made from it. The new
// picture may have another size, and its pixels may have been turned upright, so the copy
// is made to say so: the new pixel dimensions, no thumbnail of the old pixels, and
// Orientation 1 for upright pixels (pixels stored as the source's keep its Orientation).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/codecs/jpeg_codec.h"

namespace quintaro {

// The Exif, XMP and ICC markers of `source`, in file order, adapted for a width x height
// picture. Empty when the file is no JPEG or cannot be read; an Exif block that cannot be
// parsed is left out rather than copied with wrong values.
std::vector<JpegMarker> MetadataMarkersForCopy(const std::filesystem::path& source, int width,
                                               int height, bool uprightPixels = true);

// An APP1 Exif payload ("Exif\0\0" and a TIFF structure) with Orientation set to 1 (for
// upright pixels), the Exif PixelXDimension/PixelYDimension (when present) set to
// width/height and the second directory (the thumbnail) unlinked and, when it lies at the
// end, cut off. Everything else keeps its place, so offsets inside maker notes stay right.
// nullopt when unparsable.
std::optional<std::vector<std::uint8_t>> AdaptExifForCopy(std::span<const std::uint8_t> payload,
                                                          int width, int height,
                                                          bool uprightPixels = true);

// An XMP packet with tiff:Orientation set to 1 (for upright pixels) and
// exif:PixelXDimension/PixelYDimension set to width/height where they are present
// (attribute or element form).
std::vector<std::uint8_t> AdaptXmpForCopy(std::span<const std::uint8_t> payload, int width,
                                          int height, bool uprightPixels = true);

}  // namespace quintaro
