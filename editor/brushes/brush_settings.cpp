/*
 * Overlays the stored brush size and switches on a given record; the size keeps its incoming value
 * unless the trimmed text parses as an integer.
 */
#include "editor/brushes/brush_settings.h"

#include <algorithm>

#include "services/settings/qv_settings.h"

namespace quintaro {

TBrushSettings RestoreBrushSettings(const TQVSettings& settings, TBrushSettings current) {
  bool isInteger = false;
  const qlonglong size = settings.GetSetting(QStringLiteral("BrushSize")).trimmed().toLongLong(&isInteger);
  // Clamped in 64 bits before narrowing, so 5000000000 becomes 400 instead of wrapping.
  if (isInteger) current.BrushSize = static_cast<int>(std::clamp<qlonglong>(size, kMinBrushSize, kMaxBrushSize));
  current.EdgeSensitiveBrush = settings.GetSetting(QStringLiteral("EdgeSensitiveBrush")) == QStringLiteral("1");
  current.LowerBrushFlow = settings.GetSetting(QStringLiteral("LowerBrushFlow")) == QStringLiteral("1");
  return current;
}

}  // namespace quintaro
