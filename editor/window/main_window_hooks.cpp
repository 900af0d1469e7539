// The steps of the main window that belong to features which plug in later: crop,
// templates, opening pictures, masks and metadata.
// Until a feature arrives its step does nothing, so creation,
// start-up and closing keep their order and their guards; each feature replaces its steps
// here with the real ones.

#include "editor/window/main_window.h"

#include "services/edit_history.h"
#include "services/template_importer.h"

namespace quintaro {

// Crop: the frame's nodes; whether the crop frame is shown.
void TfrmMorvanePhotosMain::CreateCropNodes() {}
bool TfrmMorvanePhotosMain::CropFrameShown() const { return false; }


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
void TfrmMorvanePhotosMain::ShowDiscoverButtonNormal() { discover_orange_ = false; }
// What sharing and discovery ask of the list: the selected template ("Share template" with
// none selected fails reading the file, and that is logged), reading the folder again after
// a download, and the top of the templates header in the settings column.
std::filesystem::path TfrmMorvanePhotosMain::SelectedTemplateFile() const { return {}; }
void TfrmMorvanePhotosMain::RefreshTemplateList() {}
int TfrmMorvanePhotosMain::TemplatesHeaderTop() const { return 0; }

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



}  // namespace quintaro
