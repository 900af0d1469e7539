/*
 * Merges one record into another by walking the marked fields of the field table and working on
 * raw bytes at their offsets. AddNonDefaultSettings starts from a copy of the current record;
 * Differs sets the source against the reset record, and Take copies the field on a difference. The
 * current value has no say in that choice, so a source value equal to the reset one can't be
 * carried over.
 */
#include "services/templates/non_default_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/params_fields.h"

namespace quintaro {

namespace {

// The field table's `added` column.
constexpr auto kAddedFields = RecordFieldNamesWith<&RecordField::added>();

// Where each field lies, resolved once.
const std::array<const RecordField*, kAddedFields.size()>& AddedFields() {
  // Built by the first call and shared by later ones; the language makes this initialisation safe
  // across threads.
  static const auto fields = [] {
    std::array<const RecordField*, kAddedFields.size()> out{};
    std::transform(kAddedFields.begin(), kAddedFields.end(), out.begin(),
                   [](std::string_view name) { return FindRecordField(name); });
    return out;
  }();
  return fields;
}

const std::byte* Bytes(const TLomoProcessorParamsV2& r) { return reinterpret_cast<const std::byte*>(&r); }
std::byte* Bytes(TLomoProcessorParamsV2& r) { return reinterpret_cast<std::byte*>(&r); }

bool SameValue(const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b, int offset, int size) {
  return std::memcmp(Bytes(a) + offset, Bytes(b) + offset, static_cast<std::size_t>(size)) == 0;
}

// A field or group differs: groups member by member (their padding does not count), the
// quatro shift as a number.
bool Differs(const RecordField& field, const TLomoProcessorParamsV2& a, const TLomoProcessorParamsV2& b) {
  if (field.type == FieldType::Double) {
    double x = 0, y = 0;
    std::memcpy(&x, Bytes(a) + field.offset, sizeof x);
    std::memcpy(&y, Bytes(b) + field.offset, sizeof y);
    // As numbers 0.0 and -0.0 are equal although their bytes differ, and a NaN on either side
    // makes the comparison false, hence a difference.
    return !(x == y);
  }
  if (field.members.empty()) return !SameValue(a, b, field.offset, field.Size());
  // Member offsets count from the start of their group, so both offsets are added. One differing
  // member is enough to take the whole group.
  return std::any_of(field.members.begin(), field.members.end(), [&](const RecordField& m) {
    return !SameValue(a, b, field.offset + m.offset, m.Size());
  });
}

void Take(const RecordField& field, const TLomoProcessorParamsV2& source, TLomoProcessorParamsV2& target) {
  if (field.members.empty()) {
    std::memcpy(Bytes(target) + field.offset, Bytes(source) + field.offset, static_cast<std::size_t>(field.Size()));
    return;
  }
  for (const RecordField& m : field.members)
    std::memcpy(Bytes(target) + field.offset + m.offset, Bytes(source) + field.offset + m.offset,
                static_cast<std::size_t>(m.Size()));
}

bool AllZeroBytes(const TLomoProcessorParamsV2& r) {
  const std::byte* bytes = Bytes(r);
  return std::all_of(bytes, bytes + sizeof r, [](std::byte b) { return b == std::byte{0}; });
}

}  // namespace

const std::span<const std::string_view> kAddedFieldNames{kAddedFields};

TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& current, const TLomoProcessorParamsV2& source,
                                             const TLomoProcessorParamsV2& resetRecord) {
  TLomoProcessorParamsV2 result = current;
  // Without this exit, zeros would count as differences wherever the reset record is not zero, and
  // would overwrite those settings in the result.
  if (AllZeroBytes(source)) return result;
  for (const RecordField* field : AddedFields()) {
    // Skips the group as a whole, so none of the source's layer members reach the result, even
    // those that differ from the reset record.
    if (field->type == FieldType::Layer && !IsTrue(source.ApplyLayer)) continue;
    if (Differs(*field, source, resetRecord)) Take(*field, source, result);
  }
  return result;
}

}  // namespace quintaro
