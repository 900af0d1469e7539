/*
 * Checks how dictionary files are read and written: translation and language tables as XML data
 * packets, and imports as tab-separated text. Most tests feed bytes to a reader and compare the
 * rows, or write a table and read it back, so the reader and writer are held to each other as well
 * as to fixed examples. The packet tests also pin how row ids are given out and where long texts
 * are cut. Two tests read sample files under QUINTARO_FUZZ_DIR, so that folder must be there when
 * they run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "platform/atomic_file.h"
#include "services/dictionary/data_packet.h"
#include "services/dictionary/dictionary_files.h"

namespace quintaro {
namespace {

// A dictionary saved with its change log still in it: row 1 was changed (its old half
// marked 1, the new half 8 holding only the changed field), row 2 deleted, rows 4 and 5
// inserted, row 5 changed again after insertion.
const char kPacketWithChangeLog[] = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="Id" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>
<FIELD attrname="LanguageID" fieldtype="i4"/><FIELD attrname="Template" fieldtype="boolean"/>
<FIELD attrname="Original" fieldtype="string.uni" WIDTH="2000"/>
<FIELD attrname="Translation" fieldtype="string.uni" WIDTH="2000"/></FIELDS>
<PARAMS AUTOINCVALUE="9" CHANGE_LOG="6 1 8 2 0 2 4 0 4 5 0 4 7 5 8"/></METADATA>
<ROWDATA>
<ROW RowState="1" Id="1" LanguageID="1" Template="FALSE" Original="Cancel" Translation="Anulu"/>
<ROW RowState="2" Id="2" LanguageID="1" Template="FALSE" Original="Gone" Translation="Nie ma"/>
<ROW Id="3" LanguageID="1" Template="TRUE" Original="File #0# of #1#" Translation="Plik #0# z #1#"/>
<ROW RowState="4" Id="4" LanguageID="2" Template="FALSE" Original="Cancel" Translation="Abbrechen"/>
<ROW RowState="4" Id="5" LanguageID="1" Original="Line&#13;&#10;two" Translation=""/>
<ROW RowState="8" Translation="Anuluj"/>
<ROW RowState="8" Translation="Wiersz&#10;drugi"/>
</ROWDATA></DATAPACKET>)";

// The change log is a list of triples: a row's place, the place of the row it replaces, and a
// state. "6 1 8" says the sixth row replaces the first, and "2 0 2" marks the second as deleted.
TEST(DictionaryFiles, ChangeLogRowsAreMerged) {
  const TranslationTable table = TranslationsFromXml(kPacketWithChangeLog);
  // A merged row stands where its new half stood, so the order is not that of the ids: rows 3 and
  // 4 keep their places, then 1 and 5 follow from places six and seven. Fields that a new half
  // leaves out come from the old half, and row 5, which has no Template at all, reads as false.
  const std::vector<TranslationRow> expected = {
      {3, 1, true, "File #0# of #1#", "Plik #0# z #1#"},
      {4, 2, false, "Cancel", "Abbrechen"},
      {1, 1, false, "Cancel", "Anuluj"},
      {5, 1, false, "Line\r\ntwo", "Wiersz\ndrugi"},
  };
  EXPECT_EQ(table.rows, expected);
  // The stored AUTOINCVALUE wins here, though the highest id left is 5.
  EXPECT_EQ(table.nextId, 9);

  // Written back as plain rows that read the same.
  const QByteArray written = TranslationsToXml(table);
  EXPECT_FALSE(written.contains("RowState"));
  EXPECT_FALSE(written.contains("CHANGE_LOG"));
  EXPECT_TRUE(written.contains("AUTOINCVALUE=\"9\""));
  const TranslationTable again = TranslationsFromXml(written);
  EXPECT_EQ(again.rows, expected);
  EXPECT_EQ(again.nextId, 9);
}

TEST(DictionaryFiles, ChangesPairWithTheRowBeforeThemWithoutALog) {
  // With no log to name the pairs, the row with state 8 updates the state 1 row just before it, so
  // German becomes Deutsch under id 2. The later row that repeats id 2 is kept with the new id 3,
  // and the row without an id gets 4. PARAMS gives no next id, so it ends one past the highest, at
  // 5.
  const char packet[] = R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="LanguageID" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>
<FIELD attrname="Language" fieldtype="string.uni" WIDTH="100"/></FIELDS><PARAMS/></METADATA>
<ROWDATA><ROW LanguageID="1" Language="Polish"/>
<ROW RowState="1" LanguageID="2" Language="German"/><ROW RowState="8" Language="Deutsch"/>
<ROW LanguageID="2" Language="Duplicate id"/><ROW Language="No id"/>
</ROWDATA></DATAPACKET>)";
  const LanguageTable table = LanguagesFromXml(packet);
  const std::vector<LanguageRow> expected = {{1, "Polish"}, {2, "Deutsch"}, {3, "Duplicate id"}, {4, "No id"}};
  EXPECT_EQ(table.rows, expected);
  EXPECT_EQ(table.nextId, 5);
  EXPECT_EQ(LanguagesFromXml(LanguagesToXml(table)).rows, expected);
}

TEST(DictionaryFiles, TextsThatNeedEscapingSurvive) {
  // The first row mixes markup characters, quotes, a tab, a line end and a control character; the
  // second is five units past 1000 and comes back cut to the field's length.
  TranslationTable table;
  table.rows = {{1, 1, false, QString::fromUtf8("a<b>&\"c' ł\tend\n"), QString::fromUtf8("x\x01y")},
                {2, 1, false, QString(1000 + 5, QChar('a')), ""}};
  table.nextId = 3;
  const TranslationTable again = TranslationsFromXml(TranslationsToXml(table));
  ASSERT_EQ(again.rows.size(), 2u);
  EXPECT_EQ(again.rows[0].original, table.rows[0].original);
  EXPECT_EQ(again.rows[0].translation, "xy");  // XML cannot hold the control character
  EXPECT_EQ(again.rows[1].original.size(), kDictionaryTextLength);
}

TEST(DictionaryFiles, NotAPacket) {
  // Four ways to fail: nothing at all, no XML, a different root element, and XML that breaks off
  // inside a tag. A bare root with the right name is still a valid packet with no rows.
  for (const char* bytes : {"", "plain text", "<other/>", "<DATAPACKET><ROWDATA><ROW Id=\"1\""})
    EXPECT_THROW(ReadDataPacket(bytes), std::runtime_error) << bytes;
  EXPECT_TRUE(ReadDataPacket("<DATAPACKET Version=\"2.0\"/>").rows.empty());
}

// Builds the bytes by hand, so the result does not depend on the machine's byte order. For example
// ó, U+00F3, becomes F3 00 in little endian and 00 F3 in big endian. A character outside the basic
// plane goes out as its two units in turn.
QByteArray Utf16(const QString& text, bool bigEndian, bool mark) {
  QByteArray bytes;
  if (mark) bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  for (QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(bigEndian ? high : low);
    bytes.append(bigEndian ? low : high);
  }
  return bytes;
}

TEST(DictionaryFiles, TabSeparatedImport) {
  // The line without a tab and the blank line give no pair, and fields after the second are
  // dropped. An empty translation still counts, as does a last line without a line end. Backslash
  // n turns into a line break, while an unknown escape such as backslash x stays as it is.
  const QString text = QString::fromUtf8(
      "Cancel\tAnuluj\r\n"
      "a line without a tab\r\n"
      "\r\n"
      "Open\tOtwórz\textra field\n"
      "Empty\t\r\n"
      "Two\\nlines\tDwa\\nwiersze \\x");
  const std::vector<std::pair<QString, QString>> expected = {
      {"Cancel", "Anuluj"}, {"Open", QString::fromUtf8("Otwórz")}, {"Empty", ""},
      {"Two\nlines", "Dwa\nwiersze \\x"}};
  EXPECT_EQ(ParseTabSeparated(Utf16(text, false, true)), expected);
  EXPECT_EQ(ParseTabSeparated(Utf16(text, true, true)), expected);
  // Without a mark the encoding has to be told from the bytes alone, both here and for the plain
  // UTF-8 below.
  EXPECT_EQ(ParseTabSeparated(Utf16(text, false, false)), expected);
  EXPECT_EQ(ParseTabSeparated(text.toUtf8()), expected);
  EXPECT_EQ(ParseTabSeparated("\xEF\xBB\xBF" + text.toUtf8()), expected);
}

TEST(DictionaryFiles, TabSeparatedRoundTrip) {
  // The second pair holds a real tab, a real line end and a backslash followed by n. Each must be
  // escaped differently, or the file would gain a field or a line, or the backslash pair would
  // come back as a line break.
  const std::vector<std::pair<QString, QString>> pairs = {
      {"Cancel", "Anuluj"},
      {QString::fromUtf8("Zażółć\tgęślą"), QString::fromUtf8("jaźń\r\n\\n")},
      {"Empty", ""},
      {QString::fromUtf8("𝄞 clef"), QString::fromUtf8("Русский")}};
  const QByteArray bytes = FormatTabSeparated(pairs);
  EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
  EXPECT_TRUE(bytes.startsWith(Utf16("Cancel\tAnuluj\r\n", false, true)));
  EXPECT_EQ(ParseTabSeparated(bytes), pairs);
}

TEST(DictionaryFiles, TextsAreCutBetweenCharactersOnly) {
  const QString clef = QString::fromUtf8("𝄞");  // two UTF-16 units
  struct Case {
    QString text;
    qsizetype length;
    QString cut;
  };
  // A cut that would fall inside a pair moves back one unit: "a" plus the clef cut at 2 gives "a",
  // and two clefs cut at 3 give one clef, two units long.
  for (const Case& c : {Case{"abc", 5, "abc"}, Case{"abc", 2, "ab"}, Case{"a" + clef, 2, "a"},
                        Case{"a" + clef, 3, "a" + clef}, Case{clef + clef, 3, clef},
                        Case{clef, 1, ""}, Case{"ab", 0, ""}})
    EXPECT_EQ(CutText(c.text, c.length), c.cut) << c.text.toStdString() << " at " << c.length;

  // A file whose texts reach past the field with a character across the limit reads with
  // the character left out whole, and is written as a file that reads again.
  const QString longText = QString(kDictionaryTextLength - 1, QChar('x')) + clef + "tail";
  TranslationTable table;
  table.rows = {{1, 1, false, longText, longText}};
  table.nextId = 2;
  const TranslationTable read = TranslationsFromXml(TranslationsToXml(table));
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].original, QString(kDictionaryTextLength - 1, QChar('x')));
  EXPECT_EQ(TranslationsFromXml(TranslationsToXml(read)).rows, read.rows);
}

TEST(DictionaryFiles, HalvesOfCharactersAreNotWrittenIntoTheFile) {
  const QChar high(0xD834), low(0xDD1E);
  TranslationTable table;
  // The two units form a character only together. The lone high half at the end of the original
  // and the lone low half at the start of the translation are dropped, while the full pair stays.
  table.rows = {{1, 1, false, QString("a") + high, QString(low) + "b" + high + low}};
  const TranslationTable read = TranslationsFromXml(TranslationsToXml(table));
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].original, "a");
  EXPECT_EQ(read.rows[0].translation, QString("b") + high + low);
}

// Ids near the top of their range (files of the fuzzing campaign): every row keeps or gets
// an id of its own, and the next id never overflows.
TEST(DictionaryFiles, IdsAtTheTopOfTheirRangeStayUnique) {
  const std::filesystem::path folder = std::filesystem::path(QUINTARO_FUZZ_DIR) / "regressions" / "data_packet";
  for (const char* name : {"dict_id_overflow.xml", "dict_autoinc_overflow.xml"}) {
    const TranslationTable table =
        TranslationsFromXml(QByteArray::fromStdString(ReadWholeFile(folder / name)));
    std::set<int> ids;
    for (const TranslationRow& row : table.rows) {
      EXPECT_GT(row.id, 0) << name;
      EXPECT_TRUE(ids.insert(row.id).second) << name << ": id " << row.id << " twice";
    }
    int next = table.nextId;
    // The callback tells which ids are taken; the id given must be positive and outside that set
    // even when the next id stands at the top of the range.
    const int fresh = FreshRowId(next, [&](int id) { return ids.count(id) > 0; });
    EXPECT_GT(fresh, 0) << name;
    EXPECT_EQ(ids.count(fresh), 0u) << name;
  }
  const TranslationTable overflow = TranslationsFromXml(
      QByteArray::fromStdString(ReadWholeFile(folder / "dict_id_overflow.xml")));
  ASSERT_EQ(overflow.rows.size(), 4u);
  EXPECT_EQ(overflow.rows[0].id, std::numeric_limits<int>::max());
  EXPECT_EQ(overflow.rows[1].id, 1);
  EXPECT_EQ(overflow.rows[2].id, 2);  // the lowest free ids, as none is left above
  EXPECT_EQ(overflow.rows[3].id, 3);
}

TEST(DictionaryFiles, ALeadingByteOrderMarkCharacterSurvives) {
  // A text may itself begin with the character used as a byte order mark. The file then starts
  // with two of them, and the reader may take off only the first.
  const QString text = QString(QChar(0xFEFF)) + "BA";
  const std::vector<std::pair<QString, QString>> pairs = {{text, ""}, {"x", text}};
  EXPECT_EQ(ParseTabSeparated(FormatTabSeparated(pairs)), pairs);
  const std::filesystem::path file =
      std::filesystem::path(QUINTARO_FUZZ_DIR) / "regressions" / "dictionary_import" / "tsv_bom_roundtrip.txt";
  const auto read = ParseTabSeparated(QByteArray::fromStdString(ReadWholeFile(file)));
  EXPECT_EQ(read, (std::vector<std::pair<QString, QString>>{{text, ""}}));
}

}  // namespace
}  // namespace quintaro
