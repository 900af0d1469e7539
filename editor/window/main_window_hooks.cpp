// The steps of the main window that belong to features which plug in later: templates,
// opening pictures and metadata.
// Until a feature arrives its step does nothing, so creation,
// start-up and closing keep their order and their guards; each feature replaces its steps
// here with the real ones.

#include "editor/window/main_window.h"

#include "services/edit_history.h"

namespace quintaro {

// Metadata: the exposure line and the metadata panel of the opened picture.
void TfrmMorvanePhotosMain::ShowPictureMetadata(const std::filesystem::path&, const std::filesystem::path&) {}



// Metadata: the wheel over the metadata grid scrolls it by rows.
void TfrmMorvanePhotosMain::ScrollMetadataGrid(int) {}


}  // namespace quintaro
