#include "editor/preview/detail_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/params_fields.h"

namespace quintaro {
namespace {

// The 1:1 view's record has exactly the whole-picture effects left out (written out here, so
// a row that loses or gains the column fails): their switches, and the values the flashes
// and the sky filter draw by whatever their switches say; every other byte as it was.
TEST(DetailRecord, LeavesOutExactlyTheWholePictureEffects) {
  const std::set<std::string_view> wholePicture{
      "ApplyVioletFlash", "VioletFlashParms", "ApplyRedFlash",    "RedFlashParms",
      "ApplyOrangeFlash", "OrangeFlashParms", "ApplyYellowFlash", "YellowFlashParms",
      "ApplyGreenFlash",  "GreenFlashParms",  "ApplyBlueFlash",   "BlueFlashParms",
      "ApplyVignette",    "ApplyQuatro",      "ApplyFilm",        "ApplyGhost",
      "ApplyBadPrint",    "ApplyScratchesDustDirt", "ApplyDeepSky", "DeepSkyRange",
      "ApplyLensFlare"};
  TLomoProcessorParamsV2 record;
  std::ranges::fill(RecordBytes(record), 1);
  const TLomoProcessorParamsV2 detail = MakeDetailRecord(record);
  std::size_t clearedBytes = 0;
  for (const RecordField& field : kRecordFields) {
    SCOPED_TRACE(std::string(field.name));
    const bool off = wholePicture.count(field.name) > 0;
    EXPECT_EQ(field.wholePicture, off);
    if (off) clearedBytes += static_cast<std::size_t>(field.Size());
    for (int i = 0; i < field.Size(); ++i)
      EXPECT_EQ(RecordBytes(detail)[static_cast<std::size_t>(field.offset + i)], off ? 0 : 1);
  }
  EXPECT_EQ(std::ranges::count(RecordBytes(detail), 0), static_cast<std::ptrdiff_t>(clearedBytes));  // nothing else
}

}  // namespace
}  // namespace quintaro
