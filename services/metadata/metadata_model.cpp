/*
 * Holds one picture's metadata: the tags as read, the keyword and comment texts being edited, and
 * the grid rows and overlay text derived from them. BeginLoad clears the old picture and hands out
 * a generation, and ReadArrived accepts only a result that matches it. Edits are compared with the
 * values last read or written, and only a difference, or doubt about the file after a failed
 * write, reaches the writer. Changes to the tags are followed by Rebuild, so the derived text does
 * not lag behind.
 */
#include "services/metadata/metadata_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "services/files/file_operations.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

const QString kRatingTag = QStringLiteral("Rating");
const QString kKeywordsTag = QStringLiteral("Keywords");
const QString kUserCommentTag = QStringLiteral("User Comment");

bool IsPreferred(const QString& name) {
  return std::any_of(kPreferredMetadataTags.begin(), kPreferredMetadataTags.end(),
                     [&](const char* tag) { return name == QLatin1String(tag); });
}

// A value on one overlay line: line breaks as blanks, at most the limit, never half a
// surrogate pair.
QString OverlayValue(const QString& value) {
  QString line = value.left(kMetadataOverlayValueLimit);
  // Only a cut made here can split a pair, so a value that fits is left as it is.
  if (line.size() < value.size() && !line.isEmpty() && line.back().isHighSurrogate()) line.chop(1);
  for (QChar& c : line)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  return line;
}

// An emptied text loses its tag altogether, so the grid shows no row with a blank value.
void SetOrRemove(TMetadataMap& tags, const QString& name, const QString& value) {
  if (value.isEmpty()) {
    tags.Remove(name);
  } else {
    tags.Set(name, value);
  }
}

// The box text as the write sends it.
QString AsWritten(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const std::string cut =
      CutUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), kMetadataTextLimit);
  return QString::fromUtf8(cut.data(), static_cast<qsizetype>(cut.size()));
}

}  // namespace

std::filesystem::path MetadataFileOf(const std::filesystem::path& openedFile,
                                     const std::filesystem::path& fileNameBeforeChangingToJpg) {
  return fileNameBeforeChangingToJpg.empty() ? openedFile : fileNameBeforeChangingToJpg;
}

int RatingFromText(const QString& text) {
  bool ok = false;
  // Fractions are cut, so "4.7" gives 4, and "-1" gives 0. NaN is refused beforehand because clamp
  // would let it through and converting it to int is undefined.
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(kMaximumRating)));
}

std::uint32_t StarColourRgb(StarColour colour) {
  switch (colour) {
    case StarColour::Yellow: return 0xFFFF00;
    case StarColour::Orange: return 0xFFA500;
    case StarColour::Silver: break;
  }
  return 0xC0C0C0;
}

MetadataSliderRange MetadataSlider(int gridHeight, int rowCount) {
  const int fitting = gridHeight / kMetadataRowHeight;
  MetadataSliderRange range;
  // The slider runs from a negative minimum up to 0, and its negated value is the top row. With 10
  // rows fitting and 30 present the minimum is 10 - 30 - 1 = -21, so the last position starts at
  // row 21 and leaves one line blank below row 29.
  range.minimum = std::min(fitting - rowCount - 1, 0);
  range.maximum = 0;
  range.visible = fitting < rowCount;
  return range;
}

MetadataModel::MetadataModel(Writer writer) : writer_(std::move(writer)) {
  if (!writer_) {
    writer_ = [](const MetadataWrite& write) {
      TFileOperations::SetExifData(write.picture, write.rating, write.keywords, write.userComments);
    };
  }
}

// The search text survives the change of picture; everything else belonging to the old one is
// reset. The returned generation has to come back in the read result, or ReadArrived drops it.
std::uint64_t MetadataModel::BeginLoad(const std::filesystem::path& metadataFile) {
  ++generation_;
  state_ = State::Reading;
  metadata_file_ = metadataFile;
  tags_ = TMetadataMap();
  read_failure_.clear();
  keywords_.clear();
  user_comments_.clear();
  stored_ = Stored();
  stored_unknown_ = false;
  typed_ = false;
  top_row_ = 0;
  Rebuild();
  return generation_;
}

bool MetadataModel::ReadArrived(const MetadataReadResult& result) {
  if (state_ == State::NoPicture || result.generation != generation_ || result.picture != metadata_file_)
    return false;
  if (result.succeeded) {
    state_ = State::Read;
    tags_ = result.tags;
    keywords_ = tags_.Value(kKeywordsTag);
    user_comments_ = tags_.Value(kUserCommentTag);
    // The values just read become the baseline, so a text box left without a real change writes
    // nothing.
    stored_ = Current();
  } else {
    state_ = State::Unreadable;
    read_failure_ = result.failure;
  }
  top_row_ = 0;
  Rebuild();
  return true;
}

void MetadataModel::Rebuild() {
  rows_.clear();
  overlay_text_.clear();
  // An unreadable file shows its single message row even while a search is active. Otherwise a
  // search matches tag names only, ignoring case, and without one the preferred tags come first in
  // their own order, followed by the rest.
  if (state_ == State::Unreadable) {
    rows_.push_back({TranslateText(QString::fromUtf8(kNoMetadataText)), QString()});
  } else if (!search_text_.isEmpty()) {
    const QString wanted = search_text_.toUpper();
    for (const auto& [name, value] : tags_.Entries())
      if (name.toUpper().contains(wanted)) rows_.push_back({name, value});
  } else {
    for (const char* tag : kPreferredMetadataTags) {
      const QString name = QString::fromLatin1(tag);
      if (tags_.Contains(name)) rows_.push_back({name, tags_.Value(name)});
    }
    for (const auto& [name, value] : tags_.Entries())
      if (!IsPreferred(name)) rows_.push_back({name, value});
  }
  // The overlay shows the preferred tags whatever the grid shows.
  for (const char* tag : kPreferredMetadataTags) {
    const QString name = QString::fromLatin1(tag);
    if (!tags_.Contains(name)) continue;
    // Padding lines up the colons in a fixed-width font; a name longer than the width is not cut.
    overlay_text_ += name.leftJustified(kMetadataOverlayNameWidth) + QStringLiteral(": ") +
                     OverlayValue(tags_.Value(name)) + QLatin1Char('\n');
  }
  // A shorter list may leave the old top row past the end, so it is pulled back to the last row,
  // or to 0 when there are none.
  top_row_ = std::clamp(top_row_, 0, std::max(RowCount() - 1, 0));
}

void MetadataModel::SetSearchText(const QString& text) {
  search_text_ = text;
  top_row_ = 0;
  Rebuild();
}

void MetadataModel::SetSliderValue(int value) {
  top_row_ = std::clamp(-value, 0, std::max(RowCount() - 1, 0));
}

QString MetadataModel::SummaryText() const {
  const QString iso = tags_.Value(QStringLiteral("ISO")), focal = tags_.Value(QStringLiteral("Focal Length")),
                aperture = tags_.Value(QStringLiteral("Aperture")), shutter = tags_.Value(QStringLiteral("Shutter Speed"));
  // A picture without exposure tags (no Exif at all) shows no lone "ISO".
  if (iso.isEmpty() && focal.isEmpty() && aperture.isEmpty() && shutter.isEmpty()) return QString();
  const QString gap = QStringLiteral("   ");
  return QStringLiteral("ISO ") + iso + gap + focal + gap + aperture + gap + shutter;
}

std::array<StarColour, kMaximumRating> MetadataModel::Stars(int hoveredStar) const {
  std::array<StarColour, kMaximumRating> stars;
  // Hovering replaces the rating display: star 2 hovered on a picture rated 4 shows two orange
  // stars and the rest silver.
  const bool hovered = CanEdit() && hoveredStar >= 1 && hoveredStar <= kMaximumRating;
  const int rating = Rating();
  for (int k = 1; k <= kMaximumRating; ++k) {
    if (hovered) {
      stars[k - 1] = k <= hoveredStar ? StarColour::Orange : StarColour::Silver;
    } else {
      stars[k - 1] = k <= rating ? StarColour::Yellow : StarColour::Silver;
    }
  }
  return stars;
}

QString MetadataModel::Unavailable() const {
  switch (state_) {
    case State::Reading: return TranslateText(QString::fromUtf8(kMetadataStillReadingText));
    case State::Unreadable: return TranslateText(QString::fromUtf8(kMetadataUnreadableText));
    case State::NoPicture:
    case State::Read: break;
  }
  return QString();
}

void MetadataModel::SetKeywords(const QString& text) {
  keywords_ = text;
  typed_ = true;
  // Setting the same search text again scrolls to the top and rebuilds. The typed text is not in
  // the tags yet, so the grid keeps showing the stored value until a write.
  SetSearchText(search_text_);
}

void MetadataModel::SetUserComments(const QString& text) {
  user_comments_ = text;
  typed_ = true;
  SetSearchText(search_text_);
}

bool MetadataModel::SetRating(int stars) {
  if (!CanEdit() || stars < 1 || stars > kMaximumRating) return false;
  // The tag has to change before the comparison, which reads the rating from the tags. Keywords or
  // comments still waiting are written along with it.
  tags_.Set(kRatingTag, QString::number(stars));
  const bool written = WriteWhenChanged();
  if (!written) Rebuild();
  return written;
}

bool MetadataModel::LeaveTextBox() {
  // The flag is cleared on each leave, so leaving an untouched box never writes, even after a
  // failed write.
  const bool typed = std::exchange(typed_, false);
  return typed && CanEdit() && WriteWhenChanged();
}

void MetadataModel::WriteFailed(const std::filesystem::path& picture) {
  // After a failure the file's content is in doubt, so the next comparison is skipped and the
  // write goes out even with equal values. A failure reported for a picture no longer shown is
  // ignored.
  if (state_ == State::Read && picture == metadata_file_) stored_unknown_ = true;
}

MetadataModel::Stored MetadataModel::Current() const {
  return {tags_.Value(kRatingTag), keywords_, user_comments_};
}

bool MetadataModel::WriteWhenChanged() {
  if (!stored_unknown_ && Current() == stored_) return false;
  const MetadataWrite write{metadata_file_, Rating(), keywords_, user_comments_};
  // If the writer throws, the baseline below stays as it was, and the difference remains for the
  // next call.
  writer_(write);
  // The tags now say what the file holds, so the grid, the stars and later writes agree.
  tags_.Set(kRatingTag, QString::number(write.rating));
  SetOrRemove(tags_, kKeywordsTag, AsWritten(write.keywords));
  SetOrRemove(tags_, kUserCommentTag, AsWritten(write.userComments));
  // The baseline takes the full box texts, not the shortened ones put in the tags, so a text over
  // the limit is not written again each time.
  stored_ = Current();
  stored_unknown_ = false;
  Rebuild();
  return true;
}

}  // namespace quintaro
