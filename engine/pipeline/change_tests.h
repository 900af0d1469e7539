#pragma once
// The change tests of the staged pipeline: which groups of the record differ between the
// record of this application (N) and that of the last one (P), and which groups have work
// at all. Pure functions over records and the brush state, so the path table can be tested
// without an engine.

#include <array>

#include "engine/brush_masks.h"
#include "engine/params_fields.h"
#include "engine/params_record.h"

namespace quintaro {

// A brush's state as the change tests see it.
struct BrushTestState {
  bool assigned = false;    // the mask has a painted pixel
  bool changed = false;     // mask, visibility or reload since the last application
  bool shown = true;
  bool priorShown = true;
  bool priorAssigned = false;  // painted when the caches were last made with this brush
};
using BrushTestStates = std::array<BrushTestState, kBrushCount>;

// Helper images whose absence makes the sharp-and-clean group run again.
struct SharpAndCleanHelpers {
  bool chromaticAberrationReady = false;
  bool chromaNoiseReady = false;
};

// Any field of the table's `group` differs (its bytes, padding of sub-records included).
bool GroupFieldsDiffer(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                       RecordGroup group);

// The picture keeps its colours: no desaturation style and saturation above -100.
bool KeepsColour(const TLomoProcessorParamsV2& r);

bool SharpAndCleanChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                          SharpAndCleanHelpers helpers);
bool BrushesPartAChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                         const BrushTestStates& brushes);
bool BrushesPartBChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p,
                         const BrushTestStates& brushes);
bool ColoursChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p);
bool TonesChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p);
bool BasicColoursChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p);
bool GeneralEffectsChanged(const TLomoProcessorParamsV2& n, const TLomoProcessorParamsV2& p);

// The curve is not the straight line (0, 0)-(199, 199).
bool CurveIsShaped(const T8PointsArray& curve);
bool ColoursHaveWork(const TLomoProcessorParamsV2& r);
bool BasicsHaveWork(const TLomoProcessorParamsV2& r);
// No field of the sharp-and-clean group asks for anything.
bool SharpAndCleanEmpty(const TLomoProcessorParamsV2& r);

bool BasicColoursHaveWork(const TLomoProcessorParamsV2& r);
// Cross-processing, polaroid or bad print.
bool ColourLooksHaveWork(const TLomoProcessorParamsV2& r);
bool GeneralEffectsHaveWork(const TLomoProcessorParamsV2& r);

// A fast path applies its group last, on a cached picture of everything else; it shows the
// picture of the stages in their own order only where what the stages apply after that group
// does nothing (operations that do not commute: saturation after contrast is not contrast
// after saturation). Elsewhere the stages run.
bool TonesFastPathExact(const TLomoProcessorParamsV2& n);
bool SharpAndCleanFastPathExact(const TLomoProcessorParamsV2& n, const BrushTestStates& brushes);
bool BrushesFastPathExact(const TLomoProcessorParamsV2& n, const BrushTestStates& brushes);

// The brush strength a brush's test compares (red-eye removal has none: 0).
int BrushStrength(const TLomoProcessorParamsV2& r, Brush brush);

}  // namespace quintaro
