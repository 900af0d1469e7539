// The steps of the main window that belong to features which plug in later: the parameter
// panels, presets, zoom, crop, templates, brushes, opening pictures, curves, masks, the
// history and the second-monitor worker. Until a feature arrives its step does nothing, so
// creation, start-up and closing keep their order and their guards; each feature replaces
// its steps here with the real ones.

#include "editor/window/main_window.h"

#include "services/template_importer.h"

namespace quintaro {

// Opening a picture: the tool bar, the list of cameras for the older RAW converter, the
// opening itself.
void TfrmMorvanePhotosMain::LayoutToolbar() {}
void TfrmMorvanePhotosMain::FillRawCameraList() {}
void TfrmMorvanePhotosMain::FileLoad(const std::filesystem::path&) {}

// Parameter panels: their layout, the desaturation table, the reset controls and the
// working record built from them.
void TfrmMorvanePhotosMain::LayoutSettingsPanels() {}
void TfrmMorvanePhotosMain::FillDesaturationTypes() {}
void TfrmMorvanePhotosMain::ResetAllPanels() {}
void TfrmMorvanePhotosMain::ControlsToParams() {}

// Presets: the twenty slots from Presets.zpf.
void TfrmMorvanePhotosMain::LoadPresets() {}
// Undo history: an edit still waiting for its undo step is written into the picture's history.
void TfrmMorvanePhotosMain::FlushPendingHistory() {}
// Curves editor.
void TfrmMorvanePhotosMain::InitCurves() {}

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

// Preview loop: the second-monitor worker (the preview worker's busy flag is in the state).
bool TfrmMorvanePhotosMain::SecondMonitorWorkerAlive() const { return false; }

}  // namespace quintaro
