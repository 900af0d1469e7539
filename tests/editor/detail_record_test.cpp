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

// The 1:1 view's record has exactly the whole-picture effects off (written out here, so a
// row that loses or gains the column fails): their switches and the flashes' strengths,
// which draw a flash whatever its switch says; every other byte as it was.
TEST(DetailRecord, SwitchesOffExactlyTheWholePictureEffects) {
  const std::set<std::string_view> wholePicture{
      "ApplyVioletFlash", "ApplyRedFlash", "ApplyOrangeFlash", "ApplyYellowFlash",
      "ApplyGreenFlash",  "ApplyBlueFlash", "ApplyVignette",   "ApplyQuatro",
      "ApplyFilm",        "ApplyGhost",     "ApplyScratchesDustDirt", "ApplyDeepSky",
      "ApplyLensFlare"};
  TLomoProcessorParamsV2 record;
  std::ranges::fill(RecordBytes(record), 1);
  const TLomoProcessorParamsV2 detail = MakeDetailRecord(record);
  const std::set<std::string_view> flashes{"VioletFlashParms", "RedFlashParms",   "OrangeFlashParms",
                                           "YellowFlashParms", "GreenFlashParms", "BlueFlashParms"};
  std::set<int> cleared;
  for (const RecordField& field : kRecordFields) {
    SCOPED_TRACE(std::string(field.name));
    const bool off = wholePicture.count(field.name) > 0;
    EXPECT_EQ(field.wholePicture, off);
    // A flash is its position, then its strength (4 bytes each).
    const int keptUpTo = flashes.count(field.name) > 0 ? 4 : field.Size();
    for (int i = 0; i < field.Size(); ++i)
      EXPECT_EQ(RecordBytes(detail)[static_cast<std::size_t>(field.offset + i)], off || i >= keptUpTo ? 0 : 1);
  }
  for (std::size_t i = 0; i < kRecordSizeV2; ++i)
    if (RecordBytes(detail)[i] == 0) cleared.insert(static_cast<int>(i));
  EXPECT_EQ(cleared.size(), wholePicture.size() + 4 * flashes.size());  // nothing else
}

}  // namespace
}  // namespace quintaro
