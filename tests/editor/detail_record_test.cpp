#include "editor/preview/detail_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/params_fields.h"

namespace quintaro {
namespace {

// The 1:1 view's record has exactly the switches the field table marks as whole-picture
// effects off, and every other field as it was.
TEST(DetailRecord, SwitchesOffExactlyTheWholePictureEffectsOfTheFieldTable) {
  TLomoProcessorParamsV2 record;
  std::memset(&record, 1, sizeof record);
  const TLomoProcessorParamsV2 detail = MakeDetailRecord(record);
  const auto* before = reinterpret_cast<const std::uint8_t*>(&record);
  const auto* after = reinterpret_cast<const std::uint8_t*>(&detail);
  for (const RecordField& field : kRecordFields) {
    SCOPED_TRACE(std::string(field.name));
    for (int i = 0; i < field.Size(); ++i)
      EXPECT_EQ(after[field.offset + i], field.wholePicture ? 0 : before[field.offset + i]);
  }
}

}  // namespace
}  // namespace quintaro
