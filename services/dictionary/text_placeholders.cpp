/*
 * Lets one dictionary row serve many texts that differ in their numbers or in a variable part.
 * Numbers in a text are replaced by numbered markers, and a template is split at its markers into
 * fixed pieces. Matching a text against those pieces yields the values, which then fill the
 * markers of the output template, translated first where the source template marks them with "$".
 */
#include "services/dictionary/text_placeholders.h"

#include <vector>

namespace quintaro {

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A single character between two digits counts as part of the number, whatever it is, so "1.5" and
// "10:30" are one number each. Two characters in between, as in "1, 2", separate them.
bool BelongsToNumber(const QString& text, qsizetype i) {
  if (IsDigit(text[i])) return true;
  return i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) && IsDigit(text[i + 1]);
}

QString Marker(QChar kind, int k) { return kind + QString::number(k) + kind; }

}  // namespace

// Each run of number characters becomes one marker: "Page 3 of 12" gives "Page #0# of #1#".
QString PlaceholderText(const QString& text) {
  QString result;
  int markers = 0;
  bool inNumber = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (BelongsToNumber(text, i)) {
      if (!inNumber) result += Marker(QLatin1Char('#'), markers++);
      inNumber = true;
    } else {
      result += text[i];
      inNumber = false;
    }
  }
  return result;
}

// An empty text counts as number-only.
bool IsNumberOnly(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!BelongsToNumber(text, i)) return false;
  return true;
}

TextTemplate ParseTemplate(const QString& sourceTemplate) {
  TextTemplate parsed;
  parsed.whole = sourceTemplate;
  int n = 0;
  // Markers count without gaps from 0: in "#0# #2#" only the first is a marker, and "#2#" stays
  // fixed text.
  while (sourceTemplate.contains(Marker(QLatin1Char('#'), n)) ||
         sourceTemplate.contains(Marker(QLatin1Char('$'), n)))
    ++n;
  qsizetype from = 0;
  for (int k = 0; k < n; ++k) {
    const QString unchanged = Marker(QLatin1Char('#'), k);
    // If both kinds carry the same number, "#" wins and the value stays untranslated.
    const bool keep = sourceTemplate.contains(unchanged);
    const QString marker = keep ? unchanged : Marker(QLatin1Char('$'), k);
    const qsizetype at = sourceTemplate.indexOf(marker, from);
    if (at < 0) return parsed;  // markers out of order: the row cannot match anything
    parsed.pieces.push_back(sourceTemplate.mid(from, at - from));
    parsed.translated.push_back(!keep);
    from = at + marker.size();
  }
  // Added even when empty, so there is one more piece than markers; ApplyTemplate relies on this
  // when it looks at the piece after each value.
  parsed.pieces.push_back(sourceTemplate.mid(from));
  parsed.valid = true;
  return parsed;
}

QString TemplateApplied(const QString& sourceTemplate, const QString& outputTemplate,
                        const QString& text,
                        const std::function<QString(const QString&)>& translate) {
  return ApplyTemplate(ParseTemplate(sourceTemplate), outputTemplate, text, translate);
}

QString ApplyTemplate(const TextTemplate& source, const QString& outputTemplate, const QString& text,
                      const std::function<QString(const QString&)>& translate) {
  if (!source.valid) return {};
  const std::vector<QString>& pieces = source.pieces;
  const std::vector<bool>& translated = source.translated;
  const int n = static_cast<int>(translated.size());
  // A row without markers stands for its own text only.
  if (n == 0) return text == source.whole ? outputTemplate : QString();

  // Match: each value lies between two pieces. A leading marker anchors the first value
  // at the start of the text; any other empty piece never matches.
  std::vector<QString> values;
  QString rest = text;
  for (int i = 0; i < n; ++i) {
    qsizetype valueStart;
    if (pieces[i].isEmpty()) {
      if (i != 0) return {};
      valueStart = 0;
    } else {
      const qsizetype at = rest.indexOf(pieces[i]);
      if (at < 0) return {};
      valueStart = at + pieces[i].size();
    }
    const QString& next = pieces[i + 1];
    // After a final marker the value is all that remains. Between two adjacent markers the next
    // round meets an empty piece and gives up.
    if (next.isEmpty()) {
      values.push_back(rest.mid(valueStart));
      rest.clear();
    } else {
      const qsizetype nextAt = rest.indexOf(next, valueStart);
      if (nextAt < 0) return {};
      values.push_back(rest.mid(valueStart, nextAt - valueStart));
      // The rest begins with the next piece, which the next round finds at once. "Save $0$ as #1#"
      // on "Save Layer as 5" yields "Layer", leaves " as 5", then yields "5".
      rest = rest.mid(nextAt);
    }
  }

  // The output: fixed pieces alternate with marker numbers between "#" or "$" signs.
  QString result;
  qsizetype at = 0;
  for (;;) {
    qsizetype open = at;
    while (open < outputTemplate.size() && outputTemplate[open] != QLatin1Char('#') &&
           outputTemplate[open] != QLatin1Char('$'))
      ++open;
    result += outputTemplate.mid(at, open - at);
    if (open >= outputTemplate.size()) break;
    qsizetype close = open + 1;
    while (close < outputTemplate.size() && outputTemplate[close] != QLatin1Char('#') &&
           outputTemplate[close] != QLatin1Char('$'))
      ++close;
    bool isNumber = false;
    const QString number = outputTemplate.mid(open + 1, close - open - 1);
    const int m = number.toInt(&isNumber);
    // The source template decides about translation, not the sign used here. A marker whose number
    // is unknown is left out with its signs; the plus sign needs its own test because toInt
    // accepts it.
    if (isNumber && m >= 0 && m < n && !number.startsWith(QLatin1Char('+')))
      result += translated[m] ? translate(values[m]) : values[m];
    if (close >= outputTemplate.size()) break;
    at = close + 1;
  }
  return result;
}

}  // namespace quintaro
