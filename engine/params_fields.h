#pragma once
// The field table of the parameter record: every field with its offset, type, the range the
// engine accepts, the cached stage groups whose change test compares it, its baseline value,
// whether adding settings takes it, whether the 1:1 detail view switches it off and how the
// random effects draw it. The rows are written beside the members (QUINTARO_RECORD_MEMBERS in
// params_record.h), so the struct and the table cannot drift apart. Code
// walks this table (validation, conversion of old records, the baseline reset, adding
// settings, random effects, tests) instead of naming fields one by one; params_fields.cpp
// checks at compile time that the rows' sizes agree with the members and tile the record.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/params_record.h"

namespace quintaro {

enum class FieldType : std::uint8_t {
  Integer,      // 32-bit signed
  Boolean,      // one byte
  Double,       // IEEE 754 binary64
  Enumeration,  // one byte, codes 0..max
  Set,          // one byte, bits of max are the valid ones
  Colors,       // TColorsParams
  Flash,        // TFlashParams
  Layer,        // TLayerParams
  Curve,        // T8PointsArray
};

constexpr int FieldTypeSize(FieldType type) {
  switch (type) {
    case FieldType::Integer: return 4;
    case FieldType::Boolean: return 1;
    case FieldType::Double: return 8;
    case FieldType::Enumeration: return 1;
    case FieldType::Set: return 1;
    case FieldType::Colors: return 12;
    case FieldType::Flash: return 8;
    case FieldType::Layer: return 28;
    case FieldType::Curve: return 64;
  }
  return 0;
}

// Change-test groups of the staged pipeline (a field may belong to two). An effect's switch
// belongs to the group of its effect, so a record that differs only in a switch renders
// again; switches that no effect reads (only writes, as ApplyContrast and the flash switches)
// belong to none. The brush fields are compared under conditions (engine/pipeline).
enum RecordGroup : unsigned {
  kGroupNone = 0,
  kGroupSharpAndClean = 1u << 0,
  kGroupBrushes = 1u << 1,
  kGroupColours = 1u << 2,
  kGroupTones = 1u << 3,
  kGroupBasicColours = 1u << 4,
  kGroupGeneralEffects = 1u << 5,
  kGroupLayerAndFrame = 1u << 6,
};

// How the random effects draw a field: draw number `position` in their order; when
// Random(chances) > above (chances 0: always) the field becomes Random(range) + offset (range
// 0: `offset`, without a draw); a landscape-only field keeps its value on a portrait picture
// (its chance is drawn all the same).
struct RandomDraw {
  int position = 0;
  int chances = 0;
  int above = 0;
  int range = 0;
  int offset = 0;
  bool landscapeOnly = false;
};

struct RecordField {
  std::string_view name;
  int offset = 0;  // from the start of the record, or of the enclosing sub-record
  FieldType type = FieldType::Integer;
  // The engine reads the field: the validated copy holds it within min..max (for a Set, max
  // is the mask of valid bits; for a Curve, the grid). Unchecked fields are carried as stored.
  bool checked = false;
  int min = 0;
  int max = 0;
  unsigned groups = kGroupNone;
  std::span<const RecordField> members;  // members of a sub-record
  // What every preparation of the source resets the field to (engine/baseline_record); none:
  // it keeps the last application's value. A sub-record's members carry their own.
  std::optional<std::int32_t> baseline;
  // Adding settings takes the field (a sub-record whole) when the source's differs from the
  // reset record's (services/non_default_settings).
  bool added = false;
  // A field of an effect that belongs to the whole picture (its switch, or the value it draws
  // by whatever its switch says): nothing in the record the 1:1 detail view renders, since
  // on a crop the effect would fall in the wrong place.
  bool wholePicture = false;
  // Random effects draw the field (engine/film/random_params).
  std::optional<RandomDraw> random;
  constexpr int Size() const { return FieldTypeSize(type); }

  // Name and offset, for a row written without them.
  constexpr RecordField At(std::string_view fieldName, std::size_t at) const {
    RecordField f = *this;
    f.name = fieldName;
    f.offset = static_cast<int>(at);
    return f;
  }

  // The columns beside the type, set row by row in the table.
  constexpr RecordField Reset(std::int32_t value = 0) const {
    RecordField f = *this;
    f.baseline = value;
    return f;
  }
  constexpr RecordField Added() const {
    RecordField f = *this;
    f.added = true;
    return f;
  }
  constexpr RecordField WholePicture() const {
    RecordField f = *this;
    f.wholePicture = true;
    return f;
  }
  constexpr RecordField Drawn(int position, int chances, int above, int range, int offset) const {
    RecordField f = *this;
    f.random = RandomDraw{position, chances, above, range, offset, false};
    return f;
  }
  constexpr RecordField DrawnOnLandscape(int position, int chances, int above, int range, int offset) const {
    RecordField f = Drawn(position, chances, above, range, offset);
    f.random->landscapeOnly = true;
    return f;
  }
};

namespace record_fields {

constexpr RecordField Row(FieldType t, bool checked, int lo, int hi, unsigned g,
                          std::span<const RecordField> members = {}) {
  RecordField f;
  f.type = t;
  f.checked = checked;
  f.min = lo;
  f.max = hi;
  f.groups = g;
  f.members = members;
  return f;
}

// The columns of a type; the record's rows (QUINTARO_RECORD_MEMBERS) take their name and
// offset from the struct, the sub-records' rows below name them.
constexpr RecordField Integer(int lo, int hi, unsigned g) { return Row(FieldType::Integer, true, lo, hi, g); }
constexpr RecordField Unchecked(FieldType t, unsigned g) { return Row(t, false, 0, 0, g); }
constexpr RecordField Boolean(unsigned g) { return Row(FieldType::Boolean, true, 0, 1, g); }
constexpr RecordField Enumeration(int last, unsigned g) { return Row(FieldType::Enumeration, true, 0, last, g); }
constexpr RecordField Set(int mask, unsigned g) { return Row(FieldType::Set, true, 0, mask, g); }
// A Double that the engine reads as a fraction 0..1 (the quatro shift).
constexpr RecordField Fraction(unsigned g) { return Row(FieldType::Double, true, 0, 1, g); }
constexpr RecordField Curve(unsigned g) { return Row(FieldType::Curve, true, -1, kCurveGridMax, g); }
constexpr RecordField Composite(FieldType t, std::span<const RecordField> members, unsigned g) {
  return Row(t, true, 0, 0, g, members);
}

constexpr RecordField Integer(std::string_view n, int offset, int lo, int hi, unsigned g) {
  return Integer(lo, hi, g).At(n, static_cast<std::size_t>(offset));
}
constexpr RecordField Boolean(std::string_view n, int offset, unsigned g) {
  return Boolean(g).At(n, static_cast<std::size_t>(offset));
}
constexpr RecordField Enumeration(std::string_view n, int offset, int last, unsigned g) {
  return Enumeration(last, g).At(n, static_cast<std::size_t>(offset));
}

inline constexpr std::array kColorsParamsFields{
    Integer("Red", 0, -100, 100, kGroupNone),
    Integer("Green", 4, -100, 100, kGroupNone),
    Integer("Blue", 8, -100, 100, kGroupNone),
};

inline constexpr std::array kFlashParamsFields{
    Integer("position", 0, 1, 7, kGroupNone).Reset(1),
    Integer("alpha", 4, 0, 255, kGroupNone).Reset(),
};

inline constexpr std::array kLayerParamsFields{
    Enumeration("LayerBlendMode", 0, kLastRenderOperation, kGroupNone).Reset(ielAdd),
    Enumeration("LayerBaseImageSource", 1, lisFinal, kGroupNone).Reset(),
    Enumeration("LayerPosition", 2, lpBottom, kGroupNone).Reset(),
    Integer("LayerTransparency", 4, 0, 255, kGroupNone).Reset(),
    Integer("LayerBrightnes", 8, -100, 100, kGroupNone).Reset(),
    Integer("LayerContrast", 12, -100, 100, kGroupNone).Reset(),
    Integer("LayerSaturation", 16, -100, 100, kGroupNone).Reset(),
    Integer("LayerBlur", 20, 0, 50, kGroupNone).Reset(),
    Boolean("LayerNegative", 24, kGroupNone).Reset(),
};

// The fields of the record in the order of their offsets. The curves' baseline is not
// one value: engine/baseline_record sets their points.
#define QUINTARO_FIELD_ROW(type, name, columns) \
  columns.At(#name, offsetof(TLomoProcessorParamsV2, name)),
#define QUINTARO_NO_ROW(name, length)
inline constexpr std::array kRecordFields{QUINTARO_RECORD_MEMBERS(QUINTARO_FIELD_ROW, QUINTARO_NO_ROW)};

// Padding of the record (offset, length): named members of the struct, zero in a new record.
struct PaddingRange {
  int offset;
  int length;
};
#define QUINTARO_NO_FIELD(type, name, columns)
#define QUINTARO_PADDING_ROW(name, length) \
  PaddingRange{static_cast<int>(offsetof(TLomoProcessorParamsV2, name)), length},
inline constexpr std::array kRecordPadding{
    QUINTARO_RECORD_MEMBERS(QUINTARO_NO_FIELD, QUINTARO_PADDING_ROW)
    PaddingRange{403, 1}, PaddingRange{425, 3},  // inside LayerParams
};
#undef QUINTARO_FIELD_ROW
#undef QUINTARO_NO_ROW
#undef QUINTARO_NO_FIELD
#undef QUINTARO_PADDING_ROW

}  // namespace record_fields

inline constexpr std::span<const RecordField> kRecordFields = record_fields::kRecordFields;
inline constexpr int kRecordFieldCount = static_cast<int>(record_fields::kRecordFields.size());

// The table entry of a field by name; nullptr when there is none.
constexpr const RecordField* FindRecordField(std::string_view name) {
  for (const RecordField& f : record_fields::kRecordFields)
    if (f.name == name) return &f;
  return nullptr;
}

// The names of the top-level fields a column marks, in record order: a compile-time view of
// the table.
template <bool RecordField::*Column>
constexpr auto RecordFieldNamesWith() {
  constexpr std::size_t count = static_cast<std::size_t>(
      std::count_if(record_fields::kRecordFields.begin(), record_fields::kRecordFields.end(),
                    [](const RecordField& f) { return f.*Column; }));
  std::array<std::string_view, count> names{};
  std::size_t i = 0;
  for (const RecordField& f : record_fields::kRecordFields)
    if (f.*Column) names[i++] = f.name;
  return names;
}

// The fields the random effects draw, in the order they are drawn.
struct DrawnField {
  int offset = 0;
  FieldType type = FieldType::Integer;
  RandomDraw draw;
};
constexpr auto RandomDrawOrder() {
  constexpr std::size_t count = static_cast<std::size_t>(
      std::count_if(record_fields::kRecordFields.begin(), record_fields::kRecordFields.end(),
                    [](const RecordField& f) { return f.random.has_value(); }));
  std::array<DrawnField, count> drawn{};
  std::size_t i = 0;
  for (const RecordField& f : record_fields::kRecordFields)
    if (f.random) drawn[i++] = {f.offset, f.type, *f.random};
  std::sort(drawn.begin(), drawn.end(),
            [](const DrawnField& a, const DrawnField& b) { return a.draw.position < b.draw.position; });
  return drawn;
}

// Where a field lies in the record: a top-level name ("Contrast") or a member of a
// sub-record ("VioletFlashParms.alpha"); nullopt when there is no such field.
struct FieldLocation {
  int offset = 0;
  FieldType type = FieldType::Integer;
};
constexpr std::optional<FieldLocation> LocateRecordField(std::string_view path) {
  const std::size_t dot = path.find('.');
  const RecordField* outer = FindRecordField(path.substr(0, dot));
  if (!outer) return std::nullopt;
  if (dot == std::string_view::npos) return FieldLocation{outer->offset, outer->type};
  const std::string_view inner = path.substr(dot + 1);
  for (const RecordField& m : outer->members)
    if (m.name == inner) return FieldLocation{outer->offset + m.offset, m.type};
  return std::nullopt;
}

}  // namespace quintaro
