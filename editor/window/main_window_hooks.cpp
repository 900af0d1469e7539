// The steps of the main window that belong to features which plug in later: templates,
// opening pictures and metadata.
// Until a feature arrives its step does nothing, so creation,
// start-up and closing keep their order and their guards; each feature replaces its steps
// here with the real ones.

#include "editor/window/main_window.h"

#include "services/edit_history.h"
#include "services/template_importer.h"

namespace quintaro {

// Metadata: the exposure line and the metadata panel of the opened picture.
void TfrmMorvanePhotosMain::ShowPictureMetadata(const std::filesystem::path&, const std::filesystem::path&) {}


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

// Metadata: the wheel over the metadata grid scrolls it by rows.
void TfrmMorvanePhotosMain::ScrollMetadataGrid(int) {}


}  // namespace quintaro
