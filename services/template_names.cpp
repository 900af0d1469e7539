/*
 * Decides which template names are accepted. A typed name is judged as it stands and refused when
 * it breaks a rule, while an imported one is cut out of its file name, stripped of what is not
 * allowed and refused only if nothing remains. The two tests at the end judge file names and
 * answer with a bool instead of throwing. Lengths count UTF-8 bytes, not characters.
 */
#include "services/template_names.h"

#include <QString>

#include <algorithm>
#include <cstdint>

#include "services/translation_dictionary.h"

namespace quintaro {

namespace {

constexpr std::string_view kPrefixSeparator = "____";

std::string Translated(const char* text) { return TranslateText(QString::fromUtf8(text)).toStdString(); }

// The length of a control character at `at` (C0, DEL, or C1 encoded in UTF-8), else 0.
std::size_t ControlCharacterAt(std::string_view text, std::size_t at) {
  const auto c = static_cast<std::uint8_t>(text[at]);
  if (c < 0x20 || c == 0x7F) return 1;
  if (c == 0xC2 && at + 1 < text.size()) {
    const auto next = static_cast<std::uint8_t>(text[at + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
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
  // Leading dots go after the slashes, since dropping a slash can bring a dot to the front: "/.a"
  // becomes ".a" and then "a". A name of dots alone ends up empty and is refused below.
  const std::size_t firstKept = name.find_first_not_of('.');
  name.erase(0, firstKept == std::string::npos ? name.size() : firstKept);
  if (name.size() > kMaxTemplateNameBytes) {
    // name[cut] is the first byte to be dropped. If it is a continuation byte the cut falls inside
    // a character, and as UTF-8 characters have at most four bytes, three steps back reach the
    // lead byte, which is dropped too.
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
  // Only the last extension and the text up to the first separator go: "Studio____Soft.Light.ext"
  // gives "Soft.Light", and "a____b____c.ext" gives "b____c".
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
  // At least one character must stand between the leading dot and ".tmp-": ".a.tmp-12-3" passes,
  // ".tmp-12-3" does not.
  if (tmp == std::string_view::npos || tmp < 2) return false;
  const std::string_view numbers = name.substr(tmp + 5);
  const std::size_t dash = numbers.find('-');
  // The split is at the first dash, so a second dash, as in "1-2-3", lands in the right part and
  // fails the digit test, as does an empty part.
  return dash != std::string_view::npos && AllDigits(numbers.substr(0, dash)) && AllDigits(numbers.substr(dash + 1));
}

}  // namespace quintaro
