#include "engine/params_fields.h"

#include <cstddef>

// Compile-time proof that the struct is laid out as the field table says: every member with
// its table size, every padding member at its file offset, fields and padding tiling the
// 1080 bytes with nothing left over (so the compiler added no padding of its own).

namespace quintaro {
namespace {

constexpr bool SameSize(std::string_view name, std::size_t size) {
  const RecordField* f = FindRecordField(name);
  return f && f->Size() == static_cast<int>(size);
}

// Each row's type has the size of its member (the offsets come from the struct itself).
#define QUINTARO_SIZE_CHECK(type, member, columns)                                    \
  static_assert(SameSize(#member, sizeof(TLomoProcessorParamsV2::member)), "size of " #member);
#define QUINTARO_NO_PADDING(name, length)
QUINTARO_RECORD_MEMBERS(QUINTARO_SIZE_CHECK, QUINTARO_NO_PADDING)
#undef QUINTARO_SIZE_CHECK
#undef QUINTARO_NO_PADDING

// The table is in offset order, its fields and padding tile all 1080 bytes without overlap.
constexpr bool TableTilesRecord() {
  std::array<int, kRecordSizeV2> owner{};
  for (const RecordField& f : record_fields::kRecordFields)
    for (int i = 0; i < f.Size(); ++i) {
      if (f.offset + i >= kRecordSizeV2 || owner[f.offset + i] != 0) return false;
      owner[f.offset + i] = 1;
    }
  for (const RecordField& f : record_fields::kLayerParamsFields)
    for (int i = 0; i < f.Size(); ++i) owner[400 + f.offset + i] = 2;
  for (const auto& p : record_fields::kRecordPadding)
    for (int i = 0; i < p.length; ++i) {
      const int at = p.offset + i;
      const bool insideLayer = at >= 400 && at < 428;
      if (insideLayer ? owner[at] != 1 : owner[at] != 0) return false;
      owner[at] = 3;
    }
  for (int v : owner)
    if (v == 0) return false;
  for (std::size_t i = 1; i < record_fields::kRecordFields.size(); ++i)
    if (record_fields::kRecordFields[i].offset <= record_fields::kRecordFields[i - 1].offset)
      return false;
  return true;
}
static_assert(TableTilesRecord());

// The random effects' draws have distinct places in their order.
constexpr bool DrawPositionsDiffer() {
  const auto drawn = RandomDrawOrder();
  for (std::size_t i = 1; i < drawn.size(); ++i)
    if (drawn[i].draw.position == drawn[i - 1].draw.position) return false;
  return true;
}
static_assert(DrawPositionsDiffer());

// Padding members sit where the table puts padding.
#define PADDING(member, at)                                                      \
  static_assert(offsetof(TLomoProcessorParamsV2, member) == at, #member);
PADDING(Padding5, 5) PADDING(Padding13, 13) PADDING(Padding21, 21) PADDING(Padding29, 29)
PADDING(Padding37, 37) PADDING(Padding45, 45) PADDING(Padding53, 53) PADDING(Padding61, 61)
PADDING(Padding69, 69) PADDING(Padding77, 77) PADDING(Padding85, 85) PADDING(Padding93, 93)
PADDING(Padding101, 101) PADDING(Padding109, 109) PADDING(Padding117, 117)
PADDING(Padding125, 125) PADDING(Padding141, 141) PADDING(Padding153, 153)
PADDING(Padding165, 165) PADDING(Padding173, 173) PADDING(Padding181, 181)
PADDING(Padding193, 193) PADDING(Padding205, 205) PADDING(Padding217, 217)
PADDING(Padding229, 229) PADDING(Padding241, 241) PADDING(Padding253, 253)
PADDING(Padding265, 265) PADDING(Padding285, 285) PADDING(Padding298, 298)
PADDING(Padding305, 305) PADDING(Padding318, 318) PADDING(Padding330, 330)
PADDING(Padding337, 337) PADDING(Padding345, 345) PADDING(Padding353, 353)
PADDING(Padding373, 373) PADDING(Padding381, 381) PADDING(Padding397, 397)
PADDING(Padding429, 429) PADDING(Padding437, 437) PADDING(Padding453, 453)
PADDING(Padding461, 461)
#undef PADDING

// Sub-records.
#define SUB(type, member, table_index, table)                                         \
  static_assert(offsetof(type, member) == record_fields::table[table_index].offset && \
                    sizeof(type::member) ==                                           \
                        static_cast<std::size_t>(record_fields::table[table_index].Size()), \
                #type "::" #member);
SUB(TColorsParams, Red, 0, kColorsParamsFields)
SUB(TColorsParams, Green, 1, kColorsParamsFields)
SUB(TColorsParams, Blue, 2, kColorsParamsFields)
SUB(TFlashParams, position, 0, kFlashParamsFields)
SUB(TFlashParams, alpha, 1, kFlashParamsFields)
SUB(TLayerParams, LayerBlendMode, 0, kLayerParamsFields)
SUB(TLayerParams, LayerBaseImageSource, 1, kLayerParamsFields)
SUB(TLayerParams, LayerPosition, 2, kLayerParamsFields)
SUB(TLayerParams, LayerTransparency, 3, kLayerParamsFields)
SUB(TLayerParams, LayerBrightnes, 4, kLayerParamsFields)
SUB(TLayerParams, LayerContrast, 5, kLayerParamsFields)
SUB(TLayerParams, LayerSaturation, 6, kLayerParamsFields)
SUB(TLayerParams, LayerBlur, 7, kLayerParamsFields)
SUB(TLayerParams, LayerNegative, 8, kLayerParamsFields)
#undef SUB
static_assert(offsetof(TLayerParams, Padding3) == 3 && offsetof(TLayerParams, Padding25) == 25);
static_assert(sizeof(TColorsParams) == 12 && sizeof(TFlashParams) == 8 && sizeof(TPoint) == 8);

}  // namespace
}  // namespace quintaro
