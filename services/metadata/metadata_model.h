#pragma once
// What the metadata panel, the star rating, the exposure line and the metadata overlay of
// the editor show for the loaded picture, and when its rating, keywords and user comments
// are written back. Plain data: the panel's widgets show it and forward to it.
//
// A load starts a generation; only the read of that generation fills the model. Until it
// arrives, and after it failed, nothing is written: a rating or a box would otherwise write
// the previous picture's texts, or texts never read, into this one. A write happens only
// when rating, keywords or comments differ from what the file holds, because every write
// rewrites the whole picture file; a box left writes only when the user typed into it.

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "services/exiftool/exiftool_metadata.h"
#include "services/metadata/metadata_reader.h"

namespace quintaro {

// The tags shown first, in this order; the others follow in ExifTool's order.
inline constexpr std::array<const char*, 26> kPreferredMetadataTags = {
    "Aperture",      "Shutter Speed",         "ISO",         "Focal Length",
    "Make",          "Camera Model Name",     "Lens Model",  "Lens",
    "Create Date",   "White Balance",         "Exposure Mode", "Exposure Program",
    "Picture Mode",  "Metering Mode",         "Exposure Compensation", "Flash",
    "Drive Mode",    "Image Size",            "Artist",      "Copyright",
    "Image Description", "File Name",         "File Type",   "File Size",
    "Orientation",   "Profile Description"};

inline constexpr int kMetadataRowHeight = 18;
// The overlay pads names to this width and keeps this many characters of each value.
inline constexpr int kMetadataOverlayNameWidth = 24;
inline constexpr int kMetadataOverlayValueLimit = 2000;
inline constexpr int kMaximumRating = 5;

// Texts the model shows (passed through the dictionary when shown).
inline constexpr const char* kNoMetadataText = "No metadata";
inline constexpr const char* kMetadataUnreadableText =
    "The metadata of this picture could not be read, so nothing is written into it.";
inline constexpr const char* kMetadataStillReadingText =
    "The metadata of this picture is still being read.";

// The file whose metadata the editor shows and writes: the file the user opened, so for a
// RAW or OpenEXR picture the source file (`fileNameBeforeChangingToJpg`), not its working
// JPEG.
std::filesystem::path MetadataFileOf(const std::filesystem::path& openedFile,
                                     const std::filesystem::path& fileNameBeforeChangingToJpg);

// The rating a "Rating" tag text stands for: a number cut to a whole one and kept within
// 0..5; anything else (missing, "abc") is 0.
int RatingFromText(const QString& text);

enum class StarColour { Silver, Yellow, Orange };
// 0xRRGGBB: silver when off, yellow when on, orange under the mouse.
std::uint32_t StarColourRgb(StarColour colour);

// The grid's slider: minimum (grid height div 18) - rows - 1, maximum 0, shown only when
// the rows do not fit. The minimum never exceeds the maximum.
struct MetadataSliderRange {
  int minimum = 0;
  int maximum = 0;
  bool visible = false;
};
MetadataSliderRange MetadataSlider(int gridHeight, int rowCount);

struct MetadataRow {
  QString name;
  QString value;
};

// One write of all three values into a picture.
struct MetadataWrite {
  std::filesystem::path picture;
  int rating = 0;
  QString keywords;
  QString userComments;
};

class MetadataModel {
 public:
  enum class State {
    NoPicture,   // nothing loaded yet
    Reading,     // a picture is loaded, its read has not arrived
    Read,
    Unreadable,  // the read failed: nothing is written
  };
  using Writer = std::function<void(const MetadataWrite& write)>;

  // `writer` defaults to TFileOperations::SetExifData (the background write queue).
  explicit MetadataModel(Writer writer = {});

  // A picture was loaded: the previous picture's tags and texts are gone. Returns the
  // generation its read must carry.
  std::uint64_t BeginLoad(const std::filesystem::path& metadataFile);
  // Fills the model from a read; false (and nothing changes) when the read belongs to a
  // picture no longer loaded.
  bool ReadArrived(const MetadataReadResult& result);

  State CurrentState() const { return state_; }
  const std::filesystem::path& MetadataFile() const { return metadata_file_; }
  std::uint64_t Generation() const { return generation_; }
  const TMetadataMap& Tags() const { return tags_; }
  // Why the last read failed (the tool's message), for the log.
  const std::string& ReadFailure() const { return read_failure_; }

  // The grid: the full view or the search's rows; no empty row. An unreadable picture
  // shows one row "No metadata".
  const std::vector<MetadataRow>& Rows() const { return rows_; }
  const QString& SearchText() const { return search_text_; }
  // Shows the tags whose name contains `text` (compared in upper case), in ExifTool's
  // order; an empty text rebuilds the full view. The top row goes back to 0.
  void SetSearchText(const QString& text);

  int TopRow() const { return top_row_; }
  MetadataSliderRange Slider(int gridHeight) const { return MetadataSlider(gridHeight, RowCount()); }
  int SliderValue() const { return -top_row_; }
  // Moving the slider sets the top row to -value (kept on a row).
  void SetSliderValue(int value);

  // The overlay: one line per preferred tag present, the name padded to 24, ": " and the
  // value (at most 2,000 characters, line breaks as blanks).
  const QString& OverlayText() const { return overlay_text_; }
  // The exposure line: "ISO " + ISO, three blanks, focal length, three blanks, aperture,
  // three blanks, shutter speed; a missing tag gives an empty part. Empty without any of
  // the four (a picture without Exif).
  QString SummaryText() const;

  int Rating() const { return RatingFromText(tags_.Value(QStringLiteral("Rating"))); }
  // Star k (1..5) is yellow up to the rating; with `hoveredStar` 1..5 the stars up to it
  // are orange and the others silver (only where a rating can be set).
  std::array<StarColour, kMaximumRating> Stars(int hoveredStar = 0) const;

  // Whether rating and boxes can be changed (the boxes are enabled); when not, Unavailable
  // says why (empty with no picture).
  bool CanEdit() const { return state_ == State::Read; }
  QString Unavailable() const;

  const QString& Keywords() const { return keywords_; }
  const QString& UserComments() const { return user_comments_; }
  // A box's text changed: kept for the next write; runs the search again, as typing in
  // the search box does.
  void SetKeywords(const QString& text);
  void SetUserComments(const QString& text);

  // Sets the rating (1..5: F8 to F12, a star released) and writes when anything differs
  // from the file. True when a write was queued.
  bool SetRating(int stars);
  // The keywords or comments box lost the focus: writes when the user typed into a box
  // since the last leave and anything differs from the file. True when a write was queued.
  bool LeaveTextBox();
  // A write of `picture` failed: the file may not hold what the model shows, so the next
  // rating or box writes again.
  void WriteFailed(const std::filesystem::path& picture);

 private:
  struct Stored {
    QString rating;  // the tag's text
    QString keywords;
    QString userComments;
    bool operator==(const Stored&) const = default;
  };
  Stored Current() const;
  bool WriteWhenChanged();
  void Rebuild();
  int RowCount() const { return static_cast<int>(rows_.size()); }

  Writer writer_;
  State state_ = State::NoPicture;
  std::filesystem::path metadata_file_;
  std::uint64_t generation_ = 0;
  TMetadataMap tags_;
  std::string read_failure_;
  QString keywords_;
  QString user_comments_;
  Stored stored_;            // what the file holds, as far as the model knows
  bool stored_unknown_ = false;  // a write failed: the file may hold anything
  bool typed_ = false;           // a box's text was typed since the last leave
  QString search_text_;
  std::vector<MetadataRow> rows_;
  int top_row_ = 0;
  QString overlay_text_;
};

}  // namespace quintaro
