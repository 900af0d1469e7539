/*
 * Converts the language and translation tables to and from data packets, and text pairs to and
 * from tab-separated text. On the way in from XML, values are cut to their field's length and
 * unusable ids become 0, after which one pass over the finished table gives such rows, and
 * repeated ids, fresh numbers. The next free id travels with the table as the packet's
 * auto-increment value. The tab-separated form escapes tabs, line breaks and backslashes, so that
 * splitting into lines and fields can come before unescaping.
 */
#include "services/dictionary/dictionary_files.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace quintaro {

namespace {

// The name and type are read as Latin-1, so they must be plain literals of that range.
DataPacketField Field(const char* name, const char* type, int width = 0) {
  DataPacketField field;
  field.name = QString::fromLatin1(name);
  field.type = QString::fromLatin1(type);
  field.width = width;
  return field;
}

DataPacketField AutoIncField(const char* name) {
  DataPacketField field = Field(name, "i4");
  field.readOnly = true;
  field.subtype = QStringLiteral("Autoinc");
  return field;
}

// Wide-string widths are given in bytes.
constexpr int WideWidth(int characters) { return 2 * characters; }

// Returns 0 for an id that is missing, not a number, too large for an int, or below 1. AssignIds
// later replaces a row's own id of 0, but a language reference of 0 stays as it is.
int IdOf(const QMap<QString, QString>& row, const QString& field) {
  bool ok = false;
  const int id = row.value(field).toInt(&ok);
  return ok && id > 0 ? id : 0;
}

// Anything else, a missing value included, counts as false.
bool BooleanOf(const QString& text) {
  return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// Gives every row an id, fresh ones above all others where the file had none or a
// repeated one (the lowest free ones when the ids reach the top of their range). Returns
// the next id to give.
template <typename Row, typename GetId>
int AssignIds(std::vector<Row>& rows, int autoIncValue, GetId id) {
  // The ids of the whole file are gathered before the first fresh one is given, so a fresh id
  // cannot collide with that of a later row.
  std::set<int> used;
  for (Row& row : rows)
    if (id(row) > 0) used.insert(id(row));
  // Worked out in 64 bits, because one above the largest int would overflow. With ids 1 and 5 the
  // result is 6; a stored auto-increment value of 9 would win over it, and one of 3 would not.
  const std::int64_t above = used.empty() ? 1 : std::int64_t{*used.rbegin()} + 1;
  int next = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(autoIncValue, above),
                                                     std::numeric_limits<int>::max()));
  // The first row with a given id keeps it. Ids 2, 0, 2 with no stored value become 2, 3, 4, and 5
  // is returned.
  std::set<int> kept;
  for (Row& row : rows) {
    int& value = id(row);
    if (value > 0 && kept.insert(value).second) continue;
    value = FreshRowId(next, [&](int candidate) { return used.count(candidate) > 0; });
    // Needed once the counter has reached its top: the search for the lowest free id would
    // otherwise find the same one again.
    used.insert(value);
    kept.insert(value);
  }
  return next;
}

QString Escape(const QString& text) {
  QString out;
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

// Works in one pass from the left, so an escaped backslash followed by a "t" gives a backslash and
// a "t", not a tab. A backslash before any other character, or at the end, stays as it stands.
QString Unescape(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
      const QChar next = text[i + 1];
      if (next == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
      if (next == QLatin1Char('t')) { out += QLatin1Char('\t'); ++i; continue; }
      if (next == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
      if (next == QLatin1Char('r')) { out += QLatin1Char('\r'); ++i; continue; }
    }
    out += text[i];
  }
  return out;
}

// Only the file's own byte order mark is taken away: a U+FEFF that begins the first text
// after it is part of that text.
QString DecodeText(const QByteArray& bytes) {
  auto decode = [&](QStringDecoder::Encoding encoding, qsizetype markBytes) -> QString {
    // The flag makes the decoder keep a leading U+FEFF as text; the file's mark has already been
    // skipped by its byte count.
    return QStringDecoder(encoding, QStringDecoder::Flag::ConvertInitialBom)(bytes.mid(markBytes));
  };
  if (bytes.startsWith("\xFF\xFE")) return decode(QStringDecoder::Utf16LE, 2);
  if (bytes.startsWith("\xFE\xFF")) return decode(QStringDecoder::Utf16BE, 2);
  if (bytes.startsWith("\xEF\xBB\xBF")) return decode(QStringDecoder::Utf8, 3);
  // A tab or line feed in UTF-16 contains a zero byte, so text without one cannot be UTF-16 with
  // separated fields.
  if (!bytes.contains('\0')) return decode(QStringDecoder::Utf8, 0);
  return decode(QStringDecoder::Utf16LE, 0);
}

}  // namespace

QString CutText(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  // The early return above guarantees that text[length] exists. With a length of 50 and a pair at
  // indexes 49 and 50, 49 units remain.
  if (length > 0 && text[length - 1].isHighSurrogate() && text[length].isLowSurrogate()) --length;
  return text.left(length);
}

LanguageTable LanguagesFromXml(const QByteArray& xml) {
  const DataPacket packet = ReadDataPacket(xml);
  LanguageTable table;
  const QString idField = QStringLiteral("LanguageID"), nameField = QStringLiteral("Language");
  for (const auto& row : packet.rows)
    table.rows.push_back({IdOf(row, idField), CutText(row.value(nameField), kLanguageNameLength)});
  table.nextId = AssignIds(table.rows, packet.autoIncValue,
                           [](LanguageRow& row) -> int& { return row.languageId; });
  return table;
}

TranslationTable TranslationsFromXml(const QByteArray& xml) {
  const DataPacket packet = ReadDataPacket(xml);
  TranslationTable table;
  for (const auto& row : packet.rows) {
    TranslationRow out;
    out.id = IdOf(row, QStringLiteral("Id"));
    out.languageId = IdOf(row, QStringLiteral("LanguageID"));
    out.isTemplate = BooleanOf(row.value(QStringLiteral("Template")));
    out.original = CutText(row.value(QStringLiteral("Original")), kDictionaryTextLength);
    out.translation = CutText(row.value(QStringLiteral("Translation")), kDictionaryTextLength);
    table.rows.push_back(std::move(out));
  }
  // Runs after the loop because it needs the ids of all rows; only Id is renumbered, never
  // LanguageID.
  table.nextId =
      AssignIds(table.rows, packet.autoIncValue, [](TranslationRow& row) -> int& { return row.id; });
  return table;
}

QByteArray LanguagesToXml(const LanguageTable& table) {
  DataPacket packet;
  packet.fields = {AutoIncField("LanguageID"),
                   Field("Language", "string.uni", WideWidth(kLanguageNameLength))};
  // Stored so that ids of rows deleted from the end are not given again after the next load.
  packet.autoIncValue = table.nextId;
  for (const LanguageRow& row : table.rows)
    packet.rows.push_back({{QStringLiteral("LanguageID"), QString::number(row.languageId)},
                           {QStringLiteral("Language"), row.language}});
  return WriteDataPacket(packet);
}

QByteArray TranslationsToXml(const TranslationTable& table) {
  DataPacket packet;
  packet.fields = {AutoIncField("Id"), Field("LanguageID", "i4"), Field("Template", "boolean"),
                   Field("Original", "string.uni", WideWidth(kDictionaryTextLength)),
                   Field("Translation", "string.uni", WideWidth(kDictionaryTextLength))};
  packet.autoIncValue = table.nextId;
  for (const TranslationRow& row : table.rows)
    packet.rows.push_back(
        {{QStringLiteral("Id"), QString::number(row.id)},
         {QStringLiteral("LanguageID"), QString::number(row.languageId)},
         {QStringLiteral("Template"), row.isTemplate ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
         {QStringLiteral("Original"), row.original},
         {QStringLiteral("Translation"), row.translation}});
  return WriteDataPacket(packet);
}

std::vector<std::pair<QString, QString>> ParseTabSeparated(const QByteArray& bytes) {
  std::vector<std::pair<QString, QString>> pairs;
  QString text = DecodeText(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // This also passes over blank lines and the empty piece after the last line end.
    if (fields.size() < 2) continue;
    pairs.emplace_back(Unescape(fields[0]), Unescape(fields[1]));
  }
  return pairs;
}

QByteArray FormatTabSeparated(const std::vector<std::pair<QString, QString>>& pairs) {
  QString text;
  for (const auto& [original, translation] : pairs)
    text += Escape(original) + QLatin1Char('\t') + Escape(translation) + QLatin1String("\r\n");
  // The length is given explicitly; the units follow with the low byte first, so "A" becomes 41
  // 00.
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    bytes.append(static_cast<char>(u & 0xFF));
    bytes.append(static_cast<char>(u >> 8));
  }
  return bytes;
}

}  // namespace quintaro
