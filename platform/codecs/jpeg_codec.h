#pragma once
// JPEG through libjpeg-turbo: colour decodes straight into Bgr24 rows, grey into Gray8,
// CMYK and YCCK are converted to colour.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codecs/codec_support.h"
#include "platform/image_file.h"

namespace quintaro {

Bitmap DecodeJpeg(ByteSpan data, const std::string& name);
PictureSize JpegPictureSize(ByteSpan data, const std::string& name);
// The same decode with the split of a large picture over several decompressors chosen by
// `sessions`: 0 as it pays, 1 never, more forces that many even on a small picture (for
// comparisons). The result is the same in every case.
Bitmap DecodeJpegWithSessions(ByteSpan data, const std::string& name, int sessions);

// Decoded at the smallest DCT scale n/8 (n = 1..8) whose output is still at least as large
// on each side as the picture fitted into boxWidth x boxHeight (never enlarged, sides
// rounded up), so that shrinking it afterwards loses nothing: thumbnails skip most of the
// decoding work. A box of 0 or less decodes at full size.
Bitmap DecodeJpegReduced(ByteSpan data, const std::string& name, int boxWidth, int boxHeight);
// The n of that scale for a width x height picture.
int JpegReducedScale(int width, int height, int boxWidth, int boxHeight);

// An APPn marker to write after the start of the picture (payload without marker and length).
struct JpegMarker {
  int code = 0;  // 0xE1 for APP1, 0xE2 for APP2, ...
  std::vector<std::uint8_t> payload;
};

// Baseline, 4:2:0, libjpeg's quality scale (clamped to 1..100). Alpha is dropped. When the
// markers hold an Exif block no JFIF header is written, so Exif comes first as it should.
// `target` names the file in errors. A large colour picture is transformed over `stripes`
// stripes in parallel (0: one per processor the process may use) and coded in one pass
// after them, to the same bytes as in one go. `restartEveryRow` puts a restart marker before
// every MCU row, so that a reader can decode the rows apart (DecodeJpeg then splits it).
void EncodeJpeg(const Bitmap& bitmap, const std::filesystem::path& path, int quality,
                const std::vector<JpegMarker>& markers, const std::filesystem::path& target,
                int stripes = 0, bool restartEveryRow = false);
// The same for a picture nobody needs once it is written: its memory goes back to the
// system as its rows are encoded, so the picture and the encoder's coefficients are never
// held whole at the same time. `bitmap` is empty afterwards, whether or not the write worked.
void EncodeJpegLettingGo(Bitmap&& bitmap, const std::filesystem::path& path, int quality,
                         const std::vector<JpegMarker>& markers, const std::filesystem::path& target,
                         int stripes = 0, bool restartEveryRow = false);

}  // namespace quintaro
