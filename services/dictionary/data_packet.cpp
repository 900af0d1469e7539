/*
 * Turns XML data packets into fields and rows, and writes them back. Reading makes a single pass
 * over the XML that collects raw rows with their states and the text of the change log; the merge
 * follows once the last row is in, because the log names rows by position. Merging marks rows dead
 * instead of erasing them, and the rows still alive then move to the packet in file order. Writing
 * starts from plain rows, so neither states nor a log go out again.
 */
#include "services/dictionary/data_packet.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <stdexcept>

namespace quintaro {

namespace {

// Row states of the change log (bit flags).
constexpr int kOriginal = 1;  // the old values of a changed row
constexpr int kDeleted = 2;
constexpr int kModified = 8;  // the new values of a changed row; unchanged fields may be left out

// A ROW element as read. A dead row keeps its place in the vector, since the change log's numbers
// are positions in it.
struct RawRow {
  QMap<QString, QString> values;
  int state = 0;
  bool alive = true;
};

// Maps the index of a row to that of its older form, both counted from 0: "3 1 8" gives 2 -> 0.
// The third number is not used, as the merge goes by the row's own RowState. A 0 or a text that is
// no number leaves no entry, and an incomplete last triple is ignored.
std::map<int, int> ParseChangeLog(const QString& text) {
  // Triples of (row, original row, state), rows counted from 1.
  std::map<int, int> originalOf;
  const QStringList numbers = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + 2 < numbers.size(); i += 3) {
    const int row = numbers[i].toInt(), original = numbers[i + 1].toInt();
    if (row > 0 && original > 0) originalOf[row - 1] = original - 1;
  }
  return originalOf;
}

// Goes through the rows in file order, so a row changed twice folds step by step: the second
// change starts from the merged result of the first.
void MergeChangeLog(std::vector<RawRow>& rows, const std::map<int, int>& originalOf) {
  const int count = static_cast<int>(rows.size());
  auto findOriginal = [&](int row) -> int {
    // The logged row must come earlier than this one, which also keeps a wrong number in the file
    // from reaching past the end of the vector.
    if (const auto it = originalOf.find(row); it != originalOf.end() && it->second < row &&
                                              rows[it->second].alive)
      return it->second;
    // Without a usable log entry, the nearest living row above that is one half of a change is
    // taken as the old form.
    for (int i = row - 1; i >= 0; --i)
      if (rows[i].alive && (rows[i].state & (kOriginal | kModified))) return i;
    return -1;
  };
  for (int row = 0; row < count; ++row) {
    RawRow& raw = rows[row];
    if (raw.state & kModified) {
      if (const int original = findOriginal(row); original >= 0) {
        // The old values are the base and the new ones overwrite them: Id=1, Language=A changed by
        // Language=B gives Id=1, Language=B.
        QMap<QString, QString> merged = rows[original].values;
        for (auto it = raw.values.cbegin(); it != raw.values.cend(); ++it) merged[it.key()] = it.value();
        raw.values = std::move(merged);
        // The new half now stands for both; left alive, the old one would come out as a second
        // row.
        rows[original].alive = false;
      }
    }
    if (raw.state & kDeleted) {
      raw.alive = false;
      // Here just the log counts: without an entry, no earlier row is dropped.
      if (const auto it = originalOf.find(row); it != originalOf.end() && it->second < row)
        rows[it->second].alive = false;
    }
  }
}

// Leaves out what XML 1.0 cannot carry at all: most control characters, U+FFFE and U+FFFF,
// and half of a surrogate pair without its other half (which has no UTF-8 form).
QString XmlSafe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    // A whole pair is copied in one step, so the test for surrogates below meets only halves that
    // stand alone.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
      continue;
    }
    if (c.isSurrogate()) continue;
    out += c;
  }
  return out;
}

}  // namespace

DataPacket ReadDataPacket(const QByteArray& xml) {
  QXmlStreamReader reader(xml);
  DataPacket packet;
  std::vector<RawRow> rows;
  QString changeLog;
  // Well-formed XML of some other kind would otherwise pass as an empty packet.
  bool sawPacket = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    const auto name = reader.name();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (name == QLatin1String("DATAPACKET")) {
      sawPacket = true;
    } else if (name == QLatin1String("FIELD")) {
      DataPacketField field;
      field.name = attributes.value(QLatin1String("attrname")).toString();
      field.type = attributes.value(QLatin1String("fieldtype")).toString();
      field.width = attributes.value(QLatin1String("WIDTH")).toInt();
      field.readOnly = attributes.value(QLatin1String("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
      field.subtype = attributes.value(QLatin1String("SUBTYPE")).toString();
      packet.fields.push_back(field);
    } else if (name == QLatin1String("PARAMS")) {
      packet.autoIncValue = attributes.value(QLatin1String("AUTOINCVALUE")).toInt();
      changeLog = attributes.value(QLatin1String("CHANGE_LOG")).toString();
    } else if (name == QLatin1String("ROW")) {
      RawRow row;
      // RowState is kept apart from the values, so it never becomes a field of the row.
      for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == QLatin1String("RowState")) row.state = attribute.value().toInt();
        else row.values.insert(attribute.name().toString(), attribute.value().toString());
      }
      rows.push_back(std::move(row));
    }
  }
  // The loop also ends at a syntax error, so this test must come before the rows are used.
  if (reader.hasError())
    throw std::runtime_error("Not a data packet: " + reader.errorString().toStdString() +
                             " (line " + std::to_string(reader.lineNumber()) + ")");
  if (!sawPacket) throw std::runtime_error("Not a data packet: no DATAPACKET element");
  MergeChangeLog(rows, ParseChangeLog(changeLog));
  for (RawRow& row : rows)
    if (row.alive) packet.rows.push_back(std::move(row.values));
  return packet;
}

QByteArray WriteDataPacket(const DataPacket& packet) {
  QByteArray out;
  QXmlStreamWriter writer(&out);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(1);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  writer.writeStartElement(QStringLiteral("DATAPACKET"));
  writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
  writer.writeStartElement(QStringLiteral("METADATA"));
  writer.writeStartElement(QStringLiteral("FIELDS"));
  for (const DataPacketField& field : packet.fields) {
    writer.writeEmptyElement(QStringLiteral("FIELD"));
    writer.writeAttribute(QStringLiteral("attrname"), field.name);
    writer.writeAttribute(QStringLiteral("fieldtype"), field.type);
    if (field.readOnly) writer.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
    if (!field.subtype.isEmpty()) writer.writeAttribute(QStringLiteral("SUBTYPE"), field.subtype);
    if (field.width > 0) writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
  }
  writer.writeEndElement();  // FIELDS
  writer.writeEmptyElement(QStringLiteral("PARAMS"));
  // A value of 0 is left out and reads back as 0, because a missing attribute converts to 0.
  if (packet.autoIncValue > 0)
    writer.writeAttribute(QStringLiteral("AUTOINCVALUE"), QString::number(packet.autoIncValue));
  writer.writeEndElement();  // METADATA
  writer.writeStartElement(QStringLiteral("ROWDATA"));
  for (const auto& row : packet.rows) {
    writer.writeEmptyElement(QStringLiteral("ROW"));
    // Going by the field list gives the attributes a fixed order and drops values that have no
    // declared field. A null value gets no attribute, unlike an empty text.
    for (const DataPacketField& field : packet.fields)
      if (const auto it = row.find(field.name); it != row.end())
        writer.writeAttribute(field.name, XmlSafe(it.value()));
  }
  writer.writeEndElement();  // ROWDATA
  writer.writeEndElement();  // DATAPACKET
  writer.writeEndDocument();
  if (writer.hasError()) throw std::runtime_error("The data packet could not be written");
  return out;
}

}  // namespace quintaro
