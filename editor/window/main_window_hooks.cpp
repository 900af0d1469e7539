// The steps of the main window that belong to features which plug in later: presets, crop,
// templates, brushes, opening pictures, curves, masks, metadata and the history.
// Until a feature arrives its step does nothing, so creation,
// start-up and closing keep their order and their guards; each feature replaces its steps
// here with the real ones.

#include "editor/window/main_window.h"

#include "services/prepared_copy.h"
#include "services/template_importer.h"

namespace quintaro {

// Opening a picture: the tool bar, the list of cameras for the older RAW converter, the
// opening itself, and the file the screen engine prepares (the opening decides whether the
// picture needs its prepared copy; until then the sidecar screen copy or the working file).
void TfrmMorvanePhotosMain::LayoutToolbar() {}
void TfrmMorvanePhotosMain::FillRawCameraList() {}
void TfrmMorvanePhotosMain::FileLoad(const std::filesystem::path&) {}
std::filesystem::path TfrmMorvanePhotosMain::PreviewSourceFileName() const {
  return CurrentSourceFileName(state_.sFileName, false);
}
// The file whose size the fitted view is made for: the working file, or its prepared copy
// when one is needed.
std::filesystem::path TfrmMorvanePhotosMain::ZoomSourceFileName() const { return state_.sFileName; }
// The next picture of the folder is about to load (tmrLoadNextDelay).
bool TfrmMorvanePhotosMain::NextFileLoadPending() const { return false; }

// Presets: the twenty slots from Presets.zpf.
void TfrmMorvanePhotosMain::LoadPresets() {}
// Undo history: an edit still waiting for its undo step is written into the picture's history;
// the one-second undo timer, restarted after every preview run (it pushes the undo entry and
// starts the second-monitor worker).
void TfrmMorvanePhotosMain::FlushPendingHistory() {}
void TfrmMorvanePhotosMain::RestartUndoTimer() {}
// Curves editor; it shows its point lists again (after a record was poured into them); the
// mouse over it, a point being dragged, and the channel buttons' step RGB, R, G, B (Space over
// the editor).
void TfrmMorvanePhotosMain::InitCurves() {}
void TfrmMorvanePhotosMain::RefreshCurvesEditor() {}
bool TfrmMorvanePhotosMain::MouseOverCurves() const { return false; }
bool TfrmMorvanePhotosMain::CurvePointDragged() const { return false; }
void TfrmMorvanePhotosMain::NextCurveChannel() {}

// The tone curve the tone picker adds its points to (the curves editor's); none until the
// editor exists, and the tone picker does not start.
TToneCurve* TfrmMorvanePhotosMain::ToneCurve() { return nullptr; }

// Crop: the frame's nodes.
void TfrmMorvanePhotosMain::CreateCropNodes() {}

// Templates: the list over the templates folder, its live-preview box, the orange "discover"
// button of the online templates.
void TfrmMorvanePhotosMain::ShowTemplatesFolder() {}
// The ".qtp" file of the command line; the list is read again once it exists.
void TfrmMorvanePhotosMain::ImportTemplate(const std::filesystem::path& fileName) {
  TTemplateImporter::Import(fileName);
}
void TfrmMorvanePhotosMain::ShowDiscoverButtonOrange() { discover_orange_ = true; }

// Brushes and masks: the brush and mask bitmaps, the masks panel.
void TfrmMorvanePhotosMain::CreateBrushBitmaps() {}
bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return false; }
void TfrmMorvanePhotosMain::actMasksAreDone() {}
void TfrmMorvanePhotosMain::actShowMasksPanel() {}
// The masks of the 1:1 view's visible part go to the detail engine.
void TfrmMorvanePhotosMain::HandMasksToDetailEngine() {}
// Brush modes: leaves the one that is on, committing its mask; whether one is on, which are
// on; a mode's command.
void TfrmMorvanePhotosMain::EndBrushMode() {}
bool TfrmMorvanePhotosMain::BrushModeOn() const { return false; }
std::array<bool, kBrushCount> TfrmMorvanePhotosMain::BrushModesOn() const { return {}; }
void TfrmMorvanePhotosMain::ToggleBrushMode(Brush) {}
// The keys of the masks panel (its tone and colour range buttons) and of a brush mode (the
// mask overlay, blur, the edge-sensitive and lower-flow switches), their releases, and the
// end of a brush-strength change when Ctrl or Alt is released.
void TfrmMorvanePhotosMain::MasksPanelKeyDown(TKey) {}
void TfrmMorvanePhotosMain::BrushModeKeyDown(TKey) {}
void TfrmMorvanePhotosMain::MasksPanelKeyUp(TKey) {}
void TfrmMorvanePhotosMain::BrushModifierUp() {}
// The brush strength the wheel steps with Ctrl; the brush-size slider and the brush preview
// after a wheel step.
int TfrmMorvanePhotosMain::BrushStrength() const { return 0; }
void TfrmMorvanePhotosMain::SetBrushStrength(int) {}
void TfrmMorvanePhotosMain::BrushChangedByWheel() {}

// Metadata: the wheel over the metadata grid scrolls it by rows.
void TfrmMorvanePhotosMain::ScrollMetadataGrid(int) {}


}  // namespace quintaro
