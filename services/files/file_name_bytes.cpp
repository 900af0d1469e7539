/*
 * Turns raw name bytes into QString and back in one pass each way, giving a byte outside valid
 * UTF-8 a code unit of its own. PathOfQtFileName takes names in which Qt has already put U+FFFD
 * for such bytes: it walks the path from its root and searches a folder only for a part that does
 * not exist as spelled.
 */
#include "services/files/file_name_bytes.h"

#include <QFile>

#include <cstdint>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/utf8.h"

namespace quintaro {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + a byte of 0x80..0xFF

}  // namespace

QString DecodeFileName(std::string_view bytes) {
  QString name;
  name.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(bytes, at, code);
    // Length 0 means no valid sequence starts here. Only this one byte is consumed, so valid text
    // right after it still decodes: byte 0xE9 becomes U+DCE9.
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[at])));
      ++at;
      continue;
    }
    if (code < 0x10000) {
      name += QChar(static_cast<char16_t>(code));
    } else {
      name += QChar(QChar::highSurrogate(code));
      name += QChar(QChar::lowSurrogate(code));
    }
    at += length;
  }
  return name;
}

std::string EncodeFileName(const QString& name) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(name.size()));
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    // Both halves of a pair are consumed together, as a low half can lie in the escape range:
    // U+1F480 is D83D DC80, and its second unit taken alone would come out as the single byte
    // 0x80.
    if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
      AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      bytes += static_cast<char>(unit - kEscapeBase);
    } else if (QChar::isSurrogate(unit)) {
      AppendUtf8(bytes, 0xFFFD);  // never made by DecodeFileName
    } else {
      AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}

std::filesystem::path PathOfQtFileName(const QString& name) {
  namespace fs = std::filesystem;
  const fs::path direct = FileNamePath(name);
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling one counts as existing. Without U+FFFD in
  // the name no byte was replaced, and a search could find nothing better.
  if (fs::exists(fs::symlink_status(direct, ec)) || !name.contains(QChar::ReplacementCharacter)) return direct;
  fs::path found = direct.root_path();
  const fs::path parts = direct.relative_path();
  for (auto at = parts.begin(); at != parts.end(); ++at) {
    const fs::path& part = *at;
    const fs::path next = found / part;
    if (fs::exists(fs::symlink_status(next, ec))) {
      found = next;
      continue;
    }
    const QString wanted = DecodeFileName(part.native());
    std::optional<fs::path> match;
    int matches = 0;
    // For a relative name `found` is empty until its first part is resolved, hence the current
    // folder.
    for (fs::directory_iterator entry(found.empty() ? fs::path(".") : found, ec), end; !ec && entry != end;
         entry.increment(ec)) {
      fs::path entryName = entry->path().filename();
      const std::string& bytes = entryName.native();
      if (QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) == wanted) {
        match = std::move(entryName);
        ++matches;
      }
    }
    // Names that differ only in replaced bytes look the same to Qt, so two matches give no ground
    // for choosing one.
    if (matches > 1) return direct;
    if (matches == 0) return std::next(at) == parts.end() ? found / part : direct;  // a new file
    found /= *match;
  }
  return found;
}

QStringList DecodeArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << DecodeFileName(argv[i]);
  return arguments;
}

}  // namespace quintaro
