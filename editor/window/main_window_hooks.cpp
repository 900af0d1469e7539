// The steps of the main window that belong to features which plug in later: crop,
// templates, brushes, opening pictures, masks, the key map, view and zoom, the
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

// The letter keys held at this moment (the curves editor copies its list to R, G, B and
// makes an S curve while they are held); until the key map tracks them none is.
bool TfrmMorvanePhotosMain::IsKeyDown(Qt::Key) const { return false; }
// Crop and rotation: the geometry written beside the undo history (the opening keeps the one
// it read until the crop panel owns it).
TEditGeometry TfrmMorvanePhotosMain::EditGeometry() const { return {}; }

// View and zoom: the fitted view against 1:1 (Space, the zoom button and label).
void TfrmMorvanePhotosMain::actPhotosMagnifyChangeExecute() {}

// Crop: the frame's nodes.
void TfrmMorvanePhotosMain::CreateCropNodes() {}

// Templates: the list over the templates folder, its live-preview box, the orange "discover"
// button of the online templates.
void TfrmMorvanePhotosMain::ShowTemplatesFolder() {}
// A template shown as a live preview (no undo entry is pushed meanwhile), and the record
// the list returns to when the mouse leaves it (undo and redo set it).
bool TfrmMorvanePhotosMain::DoingTemplatePreview() const { return false; }
void TfrmMorvanePhotosMain::SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2&) {}
// The ".qtp" file of the command line; the list is read again once it exists.
void TfrmMorvanePhotosMain::ImportTemplate(const std::filesystem::path& fileName) {
  TTemplateImporter::Import(fileName);
}
void TfrmMorvanePhotosMain::ShowDiscoverButtonOrange() { discover_orange_ = true; }

// Brushes and masks: the brush and mask bitmaps, the masks panel.
void TfrmMorvanePhotosMain::CreateBrushBitmaps() {}
bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return false; }
// With the masks panel shown: a digit sets the brush strength slider; Ctrl+Z and Ctrl+Y
// bring back the mask's snapshots (the brush bitmap of the view, then the masks stored).
void TfrmMorvanePhotosMain::SetBrushStrength(int) {}
void TfrmMorvanePhotosMain::MaskUndo() {}
void TfrmMorvanePhotosMain::MaskRedo() {}
void TfrmMorvanePhotosMain::actMasksAreDone() {}
// Brush modes: leaves the one that is on, committing its mask; whether one is on.
void TfrmMorvanePhotosMain::EndBrushMode() {}
bool TfrmMorvanePhotosMain::BrushModeOn() const { return false; }

// View and zoom: the full-size rectangle under the 1:1 detail picture. Histogram: redrawn
// from the screen engine after a fitted preview run.
TVisiblePart TfrmMorvanePhotosMain::VisiblePart() const { return {}; }
void TfrmMorvanePhotosMain::RefreshHistogram() {}


}  // namespace quintaro
