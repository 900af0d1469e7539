// The steps of the main window that belong to features which plug in later: presets, crop,
// templates, opening pictures, curves, masks, the history, the keys and the pickers.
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

// The masks panel.
bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return false; }
void TfrmMorvanePhotosMain::actMasksAreDone() {}
void TfrmMorvanePhotosMain::actShowMasksPanel() {}


}  // namespace quintaro
