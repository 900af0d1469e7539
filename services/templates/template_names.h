#pragma once
// Names of templates. A template is a file in the templates folder named exactly by the
// template's name, so every name that becomes a path must be a plain file name of that
// folder: a name the user types is refused with a message when it could leave the folder or
// hide there (a "/", a control character, a leading ".") or show as other than it is (a
// format character such as a right-to-left override); a name that comes from outside (a
// preset's title, an imported or downloaded file) is reduced to such a name instead.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quintaro {

// A name that cannot be a template's; what() is the message for the user (translated).
class TTemplateNameRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest template name, in bytes of UTF-8: a file name may have 255, and every write
// goes through a temporary name in the folder that adds up to 24 bytes to it.
inline constexpr std::size_t kMaxTemplateNameBytes = 230;

// Throws TTemplateNameRefused unless `typed` can name a template as it stands: not empty,
// no "/", no control or format character, no leading ".", at most kMaxTemplateNameBytes.
void CheckTypedTemplateName(std::string_view typed);

// `text` made a template name: "/" and "\" and control and format characters (bidirectional
// controls, zero-width characters) removed, leading dots
// dropped, cut to kMaxTemplateNameBytes on a character boundary. Throws
// TTemplateNameRefused when nothing is left.
std::string ReducedTemplateName(std::string_view text);

// The template name an imported file lands under: its name without folder and extension,
// from a "____" on only the part after the first one, reduced as above.
std::string ImportedTemplateName(const std::filesystem::path& fileName);

// A name that can only name a file of the folder itself (used for names picked from the
// list): not empty, not "." or "..", no "/" and no zero byte.
bool IsPlainFileName(std::string_view name);

// Names of the temporaries that atomic writes leave in the folder while they run
// (".<name>.tmp-<process>-<counter>"); they are never templates.
bool IsWriteTemporaryName(std::string_view name);

}  // namespace quintaro
