#pragma once
// Numbers in dictionary texts. An untranslated text is collected with its numbers
// replaced by markers #0#, #1#, ...; a template row of the dictionary carries markers #k#
// (the value found there is kept) or $k$ (the value found there is translated in turn).

#include <QString>

#include <functional>
#include <vector>

namespace quintaro {

// "Saving 12 of 300 files" gives "Saving #0# of #1# files"; "1.5 MB" gives "#0# MB". A
// digit, or one character between two digits, belongs to a number.
QString PlaceholderText(const QString& text);

// True when nothing but numbers is in `text` (an empty text counts).
bool IsNumberOnly(const QString& text);

// The source side of a template row, cut at its markers once.
struct TextTemplate {
  bool valid = false;             // markers out of order never match
  std::vector<QString> pieces;    // the fixed texts around the markers (markers + 1)
  std::vector<bool> translated;   // per marker: $k$ (true) or #k#
  QString whole;                  // a row without markers stands for its own text
};
TextTemplate ParseTemplate(const QString& sourceTemplate);

// `text` put through a parsed template row; see TemplateApplied.
QString ApplyTemplate(const TextTemplate& source, const QString& outputTemplate, const QString& text,
                      const std::function<QString(const QString&)>& translate);

// `text` put through one template row: the values found at the markers of
// `sourceTemplate` placed at the markers of `outputTemplate`, values at $k$ markers passed
// through `translate`. Empty when the row does not match `text`.
QString TemplateApplied(const QString& sourceTemplate, const QString& outputTemplate,
                        const QString& text,
                        const std::function<QString(const QString&)>& translate);

}  // namespace quintaro
