#include "services/files/file_name_bytes.h"

#include <QFile>

#include <cstdint>
#include <iterator>
#include <optional>
#include <system_error>

namespace quintaro {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + a byte of 0x80..0xFF

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when the bytes
// there are not one (a stray or missing continuation, an overlong form, a surrogate,
// beyond U+10FFFF).
int Utf8Sequence(std::string_view bytes, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(at);
  int length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (int i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

QString DecodeFileName(std::string_view bytes) {
  QString name;
  name.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t code = 0;
    const int length = Utf8Sequence(bytes, at, code);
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
    at += static_cast<std::size_t>(length);
  }
  return name;
}

std::string EncodeFileName(const QString& name) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(name.size()));
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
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
    for (fs::directory_iterator entry(found.empty() ? fs::path(".") : found, ec), end; !ec && entry != end;
         entry.increment(ec)) {
      fs::path entryName = entry->path().filename();
      const std::string& bytes = entryName.native();
      if (QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) == wanted) {
        match = std::move(entryName);
        ++matches;
      }
    }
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
