#pragma once
// The metadata of the open picture: the tags read for the metadata panel, the rating keys
// F8 to F12, the exposure line and the text of the M overlay. Opening a picture asks the
// reader for its tags and returns at once; the views fill when they arrive. A write that
// failed later is said on the information line.

#include <QString>

#include <array>
#include <filesystem>
#include <memory>

#include "services/metadata/metadata_model.h"
#include "services/metadata/metadata_reader.h"

namespace quintaro {

class MetadataWriteFailureRoute;

// Where the metadata shows.
class TMetadataView {
 public:
  virtual ~TMetadataView() = default;
  // Everything the model holds (the panel: grid, slider, stars and boxes).
  virtual void ShowModel() = 0;
  // The M overlay's text and the exposure line.
  virtual void ShowTags(const QString& overlay, const QString& summary) = 0;
  virtual void ShowInformation(const QString& text) = 0;
};

struct TRatingAction {
  const char* name;
  int stars;
};
// The rating keys' actions.
inline constexpr std::array<TRatingAction, kMaximumRating> kRatingActions{{
    {"actSetOneStarRating", 1},
    {"actSetTwoStarRating", 2},
    {"actSetThreeStarRating", 3},
    {"actSetFourStarRating", 4},
    {"actSetFiveStarRating", 5},
}};

class TMetadataController {
 public:
  // `read` and `warm` as the reader's (an ExifTool of its own when left out), `write` as
  // the model's (the program's write queue when left out).
  explicit TMetadataController(TMetadataView& view, MetadataReader::ReadFunction read = {},
                               MetadataReader::WarmFunction warm = {}, MetadataModel::Writer write = {});
  ~TMetadataController();
  TMetadataController(const TMetadataController&) = delete;
  TMetadataController& operator=(const TMetadataController&) = delete;

  MetadataModel& Model() { return model_; }
  // Starts what the reads need ahead of the first picture.
  void PrepareReads();
  // A picture was opened: its tags are read from `metadataSource`.
  void ShowPicture(const std::filesystem::path& metadataSource);
  // The tags changed (a read arrived, a rating was written).
  void TagsChanged();
  // Nothing more is read or reported; the views may go after this.
  void Stop();

 private:
  TMetadataView& view_;
  MetadataModel model_;
  std::unique_ptr<MetadataReader> reader_;
  std::unique_ptr<MetadataWriteFailureRoute> failures_;
};

}  // namespace quintaro
