#pragma once
// The dictionary's rows and the two forms they are stored in: the data-packet files
// languages.xml and translations.xml, and the tab-separated UTF-16 text of the import
// and export.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "services/dictionary/data_packet.h"

namespace quintaro {

inline constexpr int kLanguageNameLength = 50;
inline constexpr int kDictionaryTextLength = 1000;
// The largest dictionary file or import read: every language of the program takes a few
// megabytes at most.
inline constexpr std::uintmax_t kMaxDictionaryFileBytes = std::uintmax_t{16} << 20;
// The language that stands for the untranslated texts.
inline const QString kOriginalLanguageName = QStringLiteral("Original");

struct LanguageRow {
  int languageId = 0;
  QString language;
  bool operator==(const LanguageRow&) const = default;
};

struct TranslationRow {
  int id = 0;
  int languageId = 0;
  bool isTemplate = false;
  QString original;
  QString translation;
  bool operator==(const TranslationRow&) const = default;
};

struct LanguageTable {
  std::vector<LanguageRow> rows;
  int nextId = 1;  // the auto-increment value
};

struct TranslationTable {
  std::vector<TranslationRow> rows;
  int nextId = 1;
};

// The first `length` UTF-16 units of `text`, one fewer where the cut would split a
// character made of two units: a text is never cut inside a character.
QString CutText(const QString& text, qsizetype length);

// A fresh row id: `next` (which then moves on) while it is free and below INT_MAX, else
// the lowest free id. Ids never overflow and are never given twice.
template <typename Taken>
int FreshRowId(int& next, Taken taken) {
  while (next > 0 && next < std::numeric_limits<int>::max()) {
    const int id = next++;
    if (!taken(id)) return id;
  }
  for (int id = 1;; ++id)
    if (!taken(id)) return id;
}

// Rows without a usable id (or with a repeated one) get fresh ones; texts longer than
// their field are cut.
// Throw std::runtime_error when the bytes are not a data packet.
LanguageTable LanguagesFromXml(const QByteArray& xml);
TranslationTable TranslationsFromXml(const QByteArray& xml);
QByteArray LanguagesToXml(const LanguageTable& table);
QByteArray TranslationsToXml(const TranslationTable& table);

// (original, translation) pairs of a tab-separated text. UTF-16 with or without byte
// order mark; a file with a UTF-8 mark, or without any zero byte, is read as UTF-8.
// Lines with fewer than two fields are skipped; fields past the second are ignored.
// "\t", "\n", "\r" and "\\" in a field stand for a tab, line breaks and a backslash.
std::vector<std::pair<QString, QString>> ParseTabSeparated(const QByteArray& bytes);
// UTF-16 little-endian with byte order mark, CR LF line ends, escapes as above.
QByteArray FormatTabSeparated(const std::vector<std::pair<QString, QString>>& pairs);

}  // namespace quintaro
