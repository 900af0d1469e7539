// The steps of the main window that belong to features which plug in later: presets, crop,
// templates, brushes, opening pictures, curves, masks, the history, the keys and the pickers.
// Until a feature arrives its step does nothing, so creation,
// start-up and closing keep their order and their guards; each feature replaces its steps
// here with the real ones.

#include "editor/window/main_window.h"

#include "services/edit_history.h"
#include "services/template_importer.h"

namespace quintaro {

// Opening a picture. The undo history of a picture opened without one: an all-zero entry 0
// and the reset record as entry 1, the position at 1, written to the picture's history.
// The history a picture's file held (already in its files).
void TfrmMorvanePhotosMain::ResetUndoHistory(const TLomoProcessorParamsV2& record) {
  TEditHistory history;
  history.records = {TLomoProcessorParamsV2{}, record};
  history.position = 1;
  SaveHistory(state_.sFileName, history, state_.Geometry);
}
void TfrmMorvanePhotosMain::RestoreUndoHistory(const TEditHistory&) {}
// Metadata: the exposure line and the metadata panel of the opened picture.
void TfrmMorvanePhotosMain::ShowPictureMetadata(const std::filesystem::path&, const std::filesystem::path&) {}
// The film roll shows the pictures of the folder again when it is visible.
void TfrmMorvanePhotosMain::RefreshFilmRoll() {}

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

// Keys and pickers: a hold-a-letter mouse adjust is running; the white-balance and tone
// pickers take a click, a press or a move on the pictures first (true when they did).
bool TfrmMorvanePhotosMain::MouseAdjustRunning() const { return false; }
bool TfrmMorvanePhotosMain::PickerClick(const TViewMouse&) { return false; }
bool TfrmMorvanePhotosMain::PickerMouseDown(const TViewMouse&) { return false; }
bool TfrmMorvanePhotosMain::PickerMouseMove(const TViewMouse&) { return false; }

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


}  // namespace quintaro
