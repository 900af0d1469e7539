// The steps of the main window that belong to features which plug in later: the chrome and
// skins, the settings dialog, the parameter panels, presets, crop, templates, brushes,
// opening pictures, curves, masks, the history and the second-monitor worker. Until a
// feature arrives its step does nothing, so creation, start-up and closing keep their order
// and their guards; each feature replaces its steps here with the real ones.

#include "editor/window/main_window.h"

#include "services/template_importer.h"

namespace quintaro {

// Window chrome: the film-roll button above the bottom edge.
void TfrmMorvanePhotosMain::PlaceFilmRollButton() {}
// Window chrome: the window over the whole monitor; the setting MainWindowMaximized.
void TfrmMorvanePhotosMain::aMaximize() {}
// Window chrome and skins: the pictures of the sliders, check boxes and buttons.
void TfrmMorvanePhotosMain::LoadSkinPictures() {}
// Window chrome: the cursor files of the program folder (a missing one keeps its stand-in).
std::optional<QCursor> TfrmMorvanePhotosMain::ReadCursorFile(const std::filesystem::path&) { return std::nullopt; }

// Settings dialog: created with the window, owned by it (the settings store exists already).
void TfrmMorvanePhotosMain::CreateSettingsForm() {}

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
