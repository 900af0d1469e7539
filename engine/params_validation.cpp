/*
 * Copies a record and walks the field table over the raw bytes of the copy, bringing each checked
 * field into range according to its type. Sub-records go through the same walk with their own
 * member tables, and curves are handled point by point.
 */
#include "engine/params_validation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/params_fields.h"

namespace quintaro {

namespace {

template <typename T>
T Load(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}
template <typename T>
void Store(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

void ValidateCurve(std::uint8_t* at, int lo, int hi) {
  for (int i = 0; i < 8; ++i) {
    std::uint8_t* point = at + i * sizeof(TPoint);
    const std::int32_t x = std::clamp(Load<std::int32_t>(point), lo, hi);
    Store(point, x);
    // An X of -1 marks a point not in use, and its Y stays as it is. With lo -1 and hi 199, (250,
    // -5) becomes (199, 0).
    if (x != -1) Store(point + 4, std::clamp(Load<std::int32_t>(point + 4), 0, hi));
  }
}

void ValidateFields(std::span<const RecordField> fields, std::uint8_t* base) {
  for (const RecordField& field : fields) {
    if (!field.checked) continue;
    std::uint8_t* at = base + field.offset;
    switch (field.type) {
      case FieldType::Integer:
        Store(at, std::clamp(Load<std::int32_t>(at), field.min, field.max));
        break;
      case FieldType::Boolean:
        *at = *at != 0 ? 1 : 0;
        break;
      case FieldType::Enumeration:
        if (*at > field.max) *at = 0;  // every enumeration's code 0 is its "none"
        break;
      // Here max is a bit mask: with 7, a byte of 13 becomes 5.
      case FieldType::Set:
        *at &= static_cast<std::uint8_t>(field.max);
        break;
      // NaN would pass through std::clamp, since it compares false with both limits. Infinities
      // become 0 as well, not the nearer limit.
      case FieldType::Double: {
        const double value = Load<double>(at);
        Store(at, std::isfinite(value) ? std::clamp(value, double(field.min), double(field.max))
                                       : 0.0);
        break;
      }
      case FieldType::Curve:
        ValidateCurve(at, field.min, field.max);
        break;
      case FieldType::Colors:
      case FieldType::Flash:
      case FieldType::Layer:
        // Member offsets count from the start of the sub-record, so its address is the new base.
        ValidateFields(field.members, at);
        break;
    }
  }
}

}  // namespace

TLomoProcessorParamsV2 ValidatedForRendering(const TLomoProcessorParamsV2& record) {
  TLomoProcessorParamsV2 valid = record;
  ValidateFields(kRecordFields, RecordBytes(valid).data());
  return valid;
}

}  // namespace quintaro
