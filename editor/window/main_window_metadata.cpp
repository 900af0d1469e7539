// The metadata's place in the window: the controller with its panel, exposure line and M
// overlay, the rating actions, and the wheel over its grid.

#include <QLineEdit>

#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/metadata/metadata_display_widget.h"
#include "editor/metadata/metadata_panel_widget.h"
#include "editor/window/main_window.h"

namespace quintaro {

void TfrmMorvanePhotosMain::CreateMetadata() {
  metadata_display_ = std::make_shared<TMetadataDisplay>(*this, lbl_exif_, lbl_exif2_,
                                                         [this](const QString& text) { ShowInformation(text); });
  metadata_ = std::make_shared<TMetadataController>(*metadata_display_);
  metadata_display_->Attach(*metadata_, panels_widget_->Content(kMetadataPanel), *dictionary_);
  TMetadataPanelWidget* panel = metadata_display_->Panel();
  for (QLineEdit* box : {panel->CommentsBox(), panel->KeywordsBox(), panel->SearchBox()}) AddFocusReleasingEditBox(box);
  for (const TRatingAction& rating : kRatingActions)
    AddAction(rating.name, {}, [panel, stars = rating.stars] { panel->SetRating(stars); });
}

void TfrmMorvanePhotosMain::PrepareMetadataReads() {
  if (metadata_) metadata_->PrepareReads();
}

void TfrmMorvanePhotosMain::ScrollMetadataGrid(int delta) {
  if (metadata_display_ && metadata_display_->Panel()) metadata_display_->Panel()->ScrollRows(delta);
}

}  // namespace quintaro
