/*
 * Builds the ExifTool command lines for reading and writing a picture's metadata and turns the
 * printed report into an ordered map of names and values. Reading runs the read command, checks
 * the outcome, and parses the output line by line before adding missing units. The map keeps its
 * entries in the order they were added, next to an index from name to position, and each change
 * has to keep the two in step.
 */
#include "services/exiftool/exiftool_metadata.h"

#include "services/settings/qv_settings.h"

namespace quintaro {

// The first value for a name wins; later ones are refused with false. ParseExifToolOutput relies
// on this when a tag shows up in several groups.
bool TMetadataMap::Add(const QString& name, const QString& value) {
  if (index_.contains(name)) return false;
  // The size before the append is the position the new entry will get.
  index_.insert(name, entries_.size());
  entries_.emplace_back(name, value);
  return true;
}

void TMetadataMap::Set(const QString& name, const QString& value) {
  const auto found = index_.constFind(name);
  if (found == index_.constEnd()) {
    Add(name, value);
  } else {
    // An existing name keeps its place in the order.
    entries_[*found].second = value;
  }
}

void TMetadataMap::Remove(const QString& name) {
  const auto found = index_.constFind(name);
  if (found == index_.constEnd()) return;
  const std::size_t removed = *found;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
  index_.remove(name);
  // Entries behind the gap moved up by one: after removing B from A, B, C, the index of C goes
  // from 2 to 1.
  for (auto& position : index_)
    if (position > removed) --position;
}

// A missing name and an empty value look the same to the caller.
QString TMetadataMap::Value(const QString& name) const {
  const auto found = index_.constFind(name);
  return found == index_.constEnd() ? QString() : entries_[*found].second;
}

std::filesystem::path ExifToolProgram() {
  return TQVSettings().ReadTextSetting(TextSettingId::ExifToolPath).toStdString();
}

ProcessOptions ExifToolReadCommand(const std::filesystem::path& picture) {
  ProcessOptions options;
  options.program = ExifToolProgram();
  // "--": a picture whose name starts with a dash is still a file.
  options.arguments = {"-g", "--", picture.string()};
  options.timeout = kExifToolReadTimeOut;
  options.captureLimit = kExifToolOutputLimit;
  return options;
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // The cut may fall inside a character. For "aé", bytes 61 C3 A9, and a limit of 2, text[2] is
  // the continuation byte A9, so end drops to 1 and "a" remains. Reading text[end] is in range
  // because the text is longer than the limit.
  std::size_t end = maxBytes;
  // Back up over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

ProcessOptions ExifToolWriteCommand(const std::filesystem::path& picture, int rating,
                                    const QString& keywords, const QString& userComments) {
  // Named variables, because the string views below point into these bytes.
  const QByteArray keywordBytes = keywords.toUtf8();
  const QByteArray commentBytes = userComments.toUtf8();
  ProcessOptions options;
  options.program = ExifToolProgram();
  // Each option is its own argument, and the assignments come before "--", after which only file
  // names follow. An empty text still yields "-keywords=", which clears the tag. With
  // "-overwrite_original", ExifTool leaves no "_original" copy beside the picture.
  options.arguments = {
      "-Rating=" + std::to_string(rating),
      "-keywords=" + CutUtf8(std::string_view(keywordBytes.constData(), keywordBytes.size()),
                             kMetadataTextLimit),
      "-usercomment=" + CutUtf8(std::string_view(commentBytes.constData(), commentBytes.size()),
                                kMetadataTextLimit),
      // Keywords live in IPTC, which ExifTool writes as Latin-1 unless told otherwise.
      "-codedcharacterset=utf8",
      // A read prints a keyword list joined by ", "; splitting the box text there again
      // writes it back as the same list instead of one keyword holding them all.
      "-sep",
      ", ",
      "-F",
      "-overwrite_original",
      "--",
      picture.string(),
  };
  options.timeout = kExifToolWriteTimeOut;
  return options;
}

namespace {

// Values ExifTool prints without the unit the editor shows.
struct ValueRule {
  const char* tag;
  // Tells whether the unit is already there; `completed` is called only when it is not, so a unit
  // is never added twice.
  bool (*complete)(const QString& value);
  QString (*completed)(const QString& value);
};

// "1/250" becomes "1/250 s" and "2.8" becomes "f/2.8", while "1/250 s" stays as it is.
const ValueRule kValueRules[] = {
    {"Shutter Speed", [](const QString& v) { return v.endsWith(QLatin1Char('s')); },
     [](const QString& v) { return v + QStringLiteral(" s"); }},
    {"Aperture", [](const QString& v) { return v.startsWith(QStringLiteral("f/")); },
     [](const QString& v) { return QStringLiteral("f/") + v; }},
    // "50.0 mm (35 mm equivalent: 75.0 mm)" names its unit without ending in it.
    {"Focal Length", [](const QString& v) { return v.contains(QStringLiteral("mm")); },
     [](const QString& v) { return v + QStringLiteral(" mm"); }},
};

}  // namespace

TMetadataMap ParseExifToolOutput(std::string_view utf8) {
  TMetadataMap map;
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // Group headings such as "---- EXIF ----", which "-g" prints, have no colon and are skipped
    // here.
    if (colon < 0) continue;
    const QString name = line.left(colon).trimmed().toString();
    if (name.isEmpty()) continue;
    // Only the first colon separates, so "Create Date : 2020:01:02 10:00:00" keeps its whole date.
    // Trimming also removes the padding before the colon and a carriage return at the line's end.
    map.Add(name, line.mid(colon + 1).trimmed().toString());
  }
  for (const ValueRule& rule : kValueRules) {
    const QString tag = QString::fromLatin1(rule.tag);
    const QString value = map.Value(tag);
    // The check for an empty value keeps a picture without an aperture from getting the bare text
    // "f/".
    if (!value.isEmpty() && !rule.complete(value)) map.Set(tag, rule.completed(value));
  }
  return map;
}

TMetadataMap ReadMetadataWithExifTool(const std::filesystem::path& picture) {
  const ProcessResult result = RunChildProcess(ExifToolReadCommand(picture));
  CheckProcessSucceeded(result, "ExifTool");
  // A report cut at the limit would parse without complaint and merely lack its last tags, so it
  // is rejected instead.
  if (result.standardOutputCut)
    throw ProcessFailure("ExifTool's report on " + picture.string() + " is larger than " +
                             std::to_string(kExifToolOutputLimit) + " bytes",
                         result);
  return ParseExifToolOutput(result.standardOutput);
}

}  // namespace quintaro
