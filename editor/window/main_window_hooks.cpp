// The steps of the main window that belong to features which plug in later: crop,
// templates, opening pictures, masks and metadata.
// Until a feature arrives its step does nothing, so creation,
// start-up and closing keep their order and their guards; each feature replaces its steps
// here with the real ones.

#include "editor/window/main_window.h"

#include "services/edit_history.h"

namespace quintaro {

// Metadata: the exposure line and the metadata panel of the opened picture.
void TfrmMorvanePhotosMain::ShowPictureMetadata(const std::filesystem::path&, const std::filesystem::path&) {}

// Crop: the frame's nodes; whether the crop frame is shown.
void TfrmMorvanePhotosMain::CreateCropNodes() {}
bool TfrmMorvanePhotosMain::CropFrameShown() const { return false; }


// The masks panel.
bool TfrmMorvanePhotosMain::MasksPanelVisible() const { return false; }
// With the masks panel shown: a digit sets the brush strength slider; Ctrl+Z and Ctrl+Y
// bring back the mask's snapshots (the brush bitmap of the view, then the masks stored).
void TfrmMorvanePhotosMain::SetBrushStrength(int) {}
void TfrmMorvanePhotosMain::MaskUndo() {}
void TfrmMorvanePhotosMain::MaskRedo() {}
void TfrmMorvanePhotosMain::actMasksAreDone() {}
void TfrmMorvanePhotosMain::actShowMasksPanel() {}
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
void TfrmMorvanePhotosMain::BrushChangedByWheel() {}

// Metadata: the wheel over the metadata grid scrolls it by rows.
void TfrmMorvanePhotosMain::ScrollMetadataGrid(int) {}


}  // namespace quintaro
