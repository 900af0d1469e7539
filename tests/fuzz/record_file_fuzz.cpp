// Record files (presets, templates, edit histories) come from anywhere: any bytes give
// records or no record file, new records are kept byte for byte, and the engine renders
// any record read from them without a fault.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/lomo_processor.h"
#include "engine/record_file.h"
#include "fuzz/fuzz_support.h"

namespace {

// A small picture with every level of each channel somewhere.
const quintaro::Bitmap& Picture() {
  static const quintaro::Bitmap picture = [] {
    quintaro::Bitmap b(24, 16);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width() * 3; ++x)
        b.Row(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 101) & 0xFF);
    return b;
  }();
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintaro;
  fuzz::Quiet();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RecordFileContent content = ParseRecordFile(bytes, NeutralParams());
  if (content.kind == RecordFileKind::NewRecords && SerializeRecords(content.records) != bytes)
    fuzz::Fault("new records are not kept byte for byte");
  if (content.records.empty()) return 0;
  TLomoProcessor engine;
  engine.PrepairImage(Picture());
  engine.ApplyEffects(content.records.front());
  return 0;
}
