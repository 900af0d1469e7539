/*
 * Links the model, the reader and the view. ShowPicture starts a load in the model, shows that
 * state at once and passes the load's generation to the reader; when a result arrives and the
 * model takes it, the view is filled again. After Stop there is no reader, so ShowPicture and
 * PrepareReads do nothing.
 */
#include "editor/metadata/metadata_controller.h"

#include "services/metadata/metadata_write_report.h"

namespace quintaro {

TMetadataController::TMetadataController(TMetadataView& view, MetadataReader::ReadFunction read,
                                         MetadataReader::WarmFunction warm, MetadataModel::Writer write)
    : view_(view), model_(std::move(write)) {
  reader_ = std::make_unique<MetadataReader>(
      [this](const MetadataReadResult& result) {
        if (!model_.ReadArrived(result)) return;
        view_.ShowModel();
        TagsChanged();
      },
      std::move(read), nullptr, std::move(warm));
  failures_ = std::make_unique<MetadataWriteFailureRoute>(
      [this](const std::filesystem::path& picture, const QString& text) {
        model_.WriteFailed(picture);
        view_.ShowInformation(text);
      });
}

TMetadataController::~TMetadataController() { Stop(); }

void TMetadataController::Stop() {
  // Both hold handlers that use this object; a second call finds them empty, so the destructor may
  // repeat it.
  reader_.reset();
  failures_.reset();
}

void TMetadataController::PrepareReads() {
  if (reader_) reader_->Prepare();
}

void TMetadataController::ShowPicture(const std::filesystem::path& metadataSource) {
  if (!reader_) return;
  const std::uint64_t generation = model_.BeginLoad(metadataSource);
  view_.ShowModel();
  TagsChanged();
  reader_->Read(generation, metadataSource);
}

void TMetadataController::TagsChanged() { view_.ShowTags(model_.OverlayText(), model_.SummaryText()); }

}  // namespace quintaro
