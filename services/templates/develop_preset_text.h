#pragma once
// The text of another photo editor's develop preset: a Lua table whose entries read
// `<tab>Key = value,`. Only what the template import needs: whether the text is such a
// preset, and the first number or text stored under a key.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quintaro {

// A preset value that should be a number and is not one.
class TPresetValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDevelopPresetText {
 public:
  // `fileBytes` in any encoding DecodeTextBytes reads.
  explicit TDevelopPresetText(std::string_view fileBytes);

  // The text holds, exactly, `type = "Develop",` and `settings = {`.
  bool IsDevelopPreset() const;

  // The value of the first `<tab>Key = ` entry, else of the first `<tab>Key2012 = `; nullopt
  // when neither is there. The value runs up to the next ","; "." and "," both read as the
  // decimal separator whatever the locale. Throws TPresetValueError when it is no number
  // (NaN and infinities are numbers: callers range-check every value).
  std::optional<double> ReadNumber(std::string_view key) const;

  // The value of the first `Key = ` entry up to the next ",", double quotes removed and
  // blanks around it trimmed; empty when the key is missing.
  std::string ReadText(std::string_view key) const;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;  // UTF-8
};

}  // namespace quintaro
