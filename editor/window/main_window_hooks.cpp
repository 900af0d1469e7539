// The steps of the main window that belong to features which plug in later: the chrome and
// skins, the settings dialog, the parameter panels, presets, crop, templates, brushes,
// opening pictures, curves, masks, the history, view and zoom, the histogram. Until a
// feature arrives its step does nothing, so creation, start-up and closing keep their order
// and their guards; each feature replaces its steps here with the real ones.

#include "editor/window/main_window.h"

#include "services/prepared_copy.h"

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
// opening itself, and the file the screen engine prepares (the opening decides whether the
// picture needs its prepared copy; until then the sidecar screen copy or the working file).
void TfrmMorvanePhotosMain::LayoutToolbar() {}
void TfrmMorvanePhotosMain::FillRawCameraList() {}
void TfrmMorvanePhotosMain::FileLoad(const std::filesystem::path&) {}
std::filesystem::path TfrmMorvanePhotosMain::PreviewSourceFileName() const {
  return CurrentSourceFileName(state_.sFileName, false);
}

// Parameter panels: their layout, the desaturation table, the reset controls and the
// working record built from them.
void TfrmMorvanePhotosMain::LayoutSettingsPanels() {}
void TfrmMorvanePhotosMain::FillDesaturationTypes() {}
void TfrmMorvanePhotosMain::ResetAllPanels() {}
void TfrmMorvanePhotosMain::ControlsToParams() {}
// Slider and edit-box handling: ends a pending edit in an edit box.
void TfrmMorvanePhotosMain::actFinnishEditing() {}

// Presets: the twenty slots from Presets.zpf.
void TfrmMorvanePhotosMain::LoadPresets() {}
// Undo history: an edit still waiting for its undo step is written into the picture's history;
// the one-second undo timer, restarted after every preview run (it pushes the undo entry and
// starts the second-monitor worker).
void TfrmMorvanePhotosMain::FlushPendingHistory() {}
void TfrmMorvanePhotosMain::RestartUndoTimer() {}
// Curves editor.
void TfrmMorvanePhotosMain::InitCurves() {}

// Crop: the frame's nodes.
void TfrmMorvanePhotosMain::CreateCropNodes() {}

// Templates: the list over the templates folder, its live-preview box, the import of a
// ".qtp" file, the orange "discover" button of the online templates.
void TfrmMorvanePhotosMain::ShowTemplatesFolder() {}
void TfrmMorvanePhotosMain::ImportTemplate(const std::filesystem::path&) {}
void TfrmMorvanePhotosMain::ShowDiscoverButtonOrange() { discover_orange_ = true; }

// Brushes and masks: the brush and mask bitmaps, the masks panel.
void TfrmMorvanePhotosMain::CreateBrushBitmaps() {}
bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return false; }
void TfrmMorvanePhotosMain::actMasksAreDone() {}
// Brush modes: leaves the one that is on, committing its mask.
void TfrmMorvanePhotosMain::EndBrushMode() {}

// View and zoom: the full-size rectangle under the 1:1 detail picture. Histogram: redrawn
// from the screen engine after a fitted preview run.
TVisiblePart TfrmMorvanePhotosMain::VisiblePart() const { return {}; }
void TfrmMorvanePhotosMain::RefreshHistogram() {}

// Window chrome: the waiting square of the title strip at step 1..4 (its Left is
// WaitingIndicatorLeft(step)), and hidden.
void TfrmMorvanePhotosMain::OnWaitingIndicatorStep(int) {}
void TfrmMorvanePhotosMain::OnWaitingIndicatorHidden() {}

}  // namespace quintaro
