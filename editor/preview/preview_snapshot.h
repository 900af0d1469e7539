#pragma once
// What one preview run works from, taken on the UI thread when the run begins: the worker
// reads only this, never the window's state, so a change made meanwhile can neither tear the
// record it renders nor be overwritten by the record it hands back.

#include <cstdint>
#include <filesystem>

#include "engine/params_record.h"
#include "platform/bitmap.h"

namespace quintaro {

// Where the 1:1 detail picture stands over the full-size picture (the view's geometry).
struct TVisiblePart {
  // The full-size rectangle under the detail picture as it stands now.
  Rect visibleRect;
  // The same once the detail picture covers the picture container from (0, 0).
  Rect placedVisibleRect;
  int containerWidth = 0;
  int containerHeight = 0;
};

struct TPreviewSnapshot {
  TLomoProcessorParamsV2 record{};
  // The record with the whole-picture effects off (1:1 zoom only).
  TLomoProcessorParamsV2 detailRecord{};
  std::filesystem::path sourceFile;  // the file the screen engine prepares
  bool zoomedIn = false;
  // What the view shows of the screen result: the picture at all, its clipped pixels marked.
  bool refreshOutputImage = true;
  bool showBurnedMode = false;
  TVisiblePart visiblePart;  // 1:1 zoom only
  // The working record's version when the snapshot was taken.
  std::uint64_t generation = 0;
};

}  // namespace quintaro
