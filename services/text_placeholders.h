#pragma once
// Numbers in dictionary texts. An untranslated text is collected with its numbers
// replaced by markers #0#, #1#, ...; a template row of the dictionary carries markers #k#
// (the value found there is kept) or $k$ (the value found there is translated in turn).

#include <QString>

#include <functional>

namespace quintaro {

// "Saving 12 of 300 files" gives "Saving #0# of #1# files"; "1.5 MB" gives "#0# MB". A
// digit, or one character between two digits, belongs to a number.
QString PlaceholderText(const QString& text);

// True when nothing but numbers is in `text` (an empty text counts).
bool IsNumberOnly(const QString& text);

// `text` put through one template row: the values found at the markers of
// `sourceTemplate` placed at the markers of `outputTemplate`, values at $k$ markers passed
// through `translate`. Empty when the row does not match `text`.
QString TemplateApplied(const QString& sourceTemplate, const QString& outputTemplate,
                        const QString& text,
                        const std::function<QString(const QString&)>& translate);

}  // namespace quintaro
