// The steps of the main window that belong to features which plug in later: presets, crop,
// templates, brushes, opening pictures, curves, masks, the history, view and zoom, the
// histogram. Until a feature arrives its step does nothing, so creation,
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

// Presets: the twenty slots from Presets.zpf.
void TfrmMorvanePhotosMain::LoadPresets() {}
// Undo history: an edit still waiting for its undo step is written into the picture's history;
// the one-second undo timer, restarted after every preview run (it pushes the undo entry and
// starts the second-monitor worker).
void TfrmMorvanePhotosMain::FlushPendingHistory() {}
void TfrmMorvanePhotosMain::RestartUndoTimer() {}
// Curves editor; it shows its point lists again (after a record was poured into them).
void TfrmMorvanePhotosMain::InitCurves() {}
void TfrmMorvanePhotosMain::RefreshCurvesEditor() {}

// View and zoom: the fitted view against 1:1 (Space, the zoom button and label).
void TfrmMorvanePhotosMain::actPhotosMagnifyChangeExecute() {}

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
// Brush modes: leaves the one that is on, committing its mask; whether one is on.
void TfrmMorvanePhotosMain::EndBrushMode() {}
bool TfrmMorvanePhotosMain::BrushModeOn() const { return false; }

// View and zoom: the full-size rectangle under the 1:1 detail picture. Histogram: redrawn
// from the screen engine after a fitted preview run.
TVisiblePart TfrmMorvanePhotosMain::VisiblePart() const { return {}; }
void TfrmMorvanePhotosMain::RefreshHistogram() {}


}  // namespace quintaro
