// Another editor's develop presets, imported as templates: any bytes give a record with
// every field in its range, a name that stays inside the templates folder, or a clear
// refusal, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cstring>

#include "engine/params_fields.h"
#include "fuzz/fuzz_support.h"
#include "services/templates/develop_preset_conversion.h"
#include "services/templates/develop_preset_text.h"
#include "services/templates/template_names.h"

namespace {

using namespace quintaro;

int IntegerField(const TLomoProcessorParamsV2& record, const RecordField& field) {
  std::int32_t value = 0;
  std::memcpy(&value, RecordBytes(record).data() + field.offset, sizeof value);
  return value;
}

// Every whole-number field the conversion starts in range stays in range.
void CheckRanges(const TLomoProcessorParamsV2& record) {
  static const TLomoProcessorParamsV2 start = ClearParams();
  for (const RecordField& field : record_fields::kRecordFields) {
    if (field.type != FieldType::Integer || !field.checked) continue;
    const auto inRange = [&](int v) { return v >= field.min && v <= field.max; };
    if (inRange(IntegerField(start, field)) && !inRange(IntegerField(record, field)))
      fuzz::Fault("a converted preset holds a field out of its range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const TDevelopPresetText preset(std::string_view(reinterpret_cast<const char*>(data), size));
  preset.IsDevelopPreset();
  try {
    CheckRanges(ConvertDevelopPreset(preset));
  } catch (const TPresetValueError&) {
  }
  try {
    const std::string name = ReducedTemplateName(preset.ReadText("title"));
    if (!IsPlainFileName(name) || name.starts_with('.')) fuzz::Fault("a template name leaves its folder");
  } catch (const TTemplateNameRefused&) {
  }
  return 0;
}
