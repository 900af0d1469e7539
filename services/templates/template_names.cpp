#include "services/templates/template_names.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

constexpr std::string_view kPrefixSeparator = "____";

std::string Translated(const char* text) { return TranslateText(QString::fromUtf8(text)).toStdString(); }

// The code point of the UTF-8 character at `at` and its length in bytes; length 0 for a
// byte that starts no well-formed character.
std::pair<char32_t, std::size_t> CharacterAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return {0, 0};
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code = code << 6 | (next & 0x3F);
  }
  return {code, length};
}

// The length of an unsafe character at `at`, else 0: a control character (C0, DEL, C1), or a
// format character (the bidirectional overrides, embeddings, isolates and marks, zero-width
// characters and the like), which would let a name show as other than it is.
std::size_t ControlCharacterAt(std::string_view text, std::size_t at) {
  const auto [code, length] = CharacterAt(text, at);
  if (length == 0) return 0;
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return length;
  if (length > 1 && QChar::category(code) == QChar::Other_Format) return length;
  return 0;
}

bool IsContinuationByte(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void CheckTypedTemplateName(std::string_view typed) {
  bool refused = typed.empty() || typed.front() == '.' || typed.find('/') != std::string_view::npos;
  for (std::size_t at = 0; !refused && at < typed.size(); ++at) refused = ControlCharacterAt(typed, at) != 0;
  if (refused)
    throw TTemplateNameRefused(
        Translated("A template name can't be empty, begin with \".\" or contain \"/\" or control characters."));
  if (typed.size() > kMaxTemplateNameBytes) throw TTemplateNameRefused(Translated("The template name is too long."));
}

std::string ReducedTemplateName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t control = ControlCharacterAt(text, at)) {
      at += control;
      continue;
    }
    if (text[at] != '/' && text[at] != '\\') name += text[at];
    ++at;
  }
  const std::size_t firstKept = name.find_first_not_of('.');
  name.erase(0, firstKept == std::string::npos ? name.size() : firstKept);
  if (name.size() > kMaxTemplateNameBytes) {
    std::size_t cut = kMaxTemplateNameBytes;
    // Never end inside a character: step back to the lead byte of the one that is cut.
    for (int back = 0; back < 3 && cut > 0 && IsContinuationByte(name[cut]); ++back) --cut;
    name.resize(cut);
  }
  if (name.empty()) throw TTemplateNameRefused(Translated("The file gives no usable template name."));
  return name;
}

std::string ImportedTemplateName(const std::filesystem::path& fileName) {
  std::string name = fileName.filename().string();
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (const std::size_t prefix = name.find(kPrefixSeparator); prefix != std::string::npos)
    name.erase(0, prefix + kPrefixSeparator.size());
  return ReducedTemplateName(name);
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsWriteTemporaryName(std::string_view name) {
  if (!name.starts_with('.')) return false;
  const std::size_t tmp = name.rfind(".tmp-");
  if (tmp == std::string_view::npos || tmp < 2) return false;
  const std::string_view numbers = name.substr(tmp + 5);
  const std::size_t dash = numbers.find('-');
  return dash != std::string_view::npos && AllDigits(numbers.substr(0, dash)) && AllDigits(numbers.substr(dash + 1));
}

}  // namespace quintaro
