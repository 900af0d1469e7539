/*
 * One flag per file lets only the first of a run of failures return text; a success clears it, so
 * the next failure is told again.
 */
#include "editor/history/save_failure_report.h"

#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

QString TSaveFailureReport::Failed(TKeptFile file, const std::string& reason) {
  bool& shown = shown_[static_cast<int>(file)];
  if (shown) return {};
  shown = true;
  const char* sentence = file == TKeptFile::History ? kHistoryNotSavedText : kPresetsNotSavedText;
  return TranslateText(QString::fromUtf8(sentence)) + QLatin1Char(' ') + QString::fromStdString(reason);
}

void TSaveFailureReport::Succeeded(TKeptFile file) { shown_[static_cast<int>(file)] = false; }

}  // namespace quintaro
