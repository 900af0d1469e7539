/*
 * Runs the translation dictionary from its XML files to the translated text. Most tests ship rows
 * through a fixture, open a dictionary for a list of keyboard languages and check what Translate
 * returns and which rows it collects. Opening a second dictionary on the same fixture shows what
 * was kept, since rows go to the user's folder and settings to the registry. Further tests cover
 * import, use from several threads, the installed global dictionary, Qt's own texts and the files
 * beside the programs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>

#include <atomic>
#include <set>
#include <thread>

#include "core_application.h"
#include "dictionary_fixture.h"
#include "platform/registry.h"
#include "platform/ui_dispatcher.h"
#include "services/dictionary/qt_texts.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

RegistryKey QuintaroKey() { return RegistryKey("Software\\Tarvolt\\Quintaro"); }

// Compares with exact case, unlike the lookup of plain rows in Translate.
int CountRows(const TranslationDictionary& dictionary, int language, const QString& original) {
  int count = 0;
  for (const TranslationRow& row : dictionary.Rows(language)) count += row.original == original;
  return count;
}

// The case of the asked text shapes the answer. "CANCEL" finds the row "Cancel" and turns "anuluj"
// into "ANULUJ"; "Cancel" raises just the first letter; "open FILE" starts small, so the stored
// text is returned as it is. Blanks at both ends are dropped even when no row is found.
TEST(Dictionary, CaseRules) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Cancel", "anuluj"), Plain(1, "Open file", "otwórz plik"),
                Plain(1, "Delete?", "usunąć?"), Plain(1, "width", "Szerokość"),
                Plain(1, "Exit", "ćwiczenie"), Plain(2, "Cancel", "Abbrechen")});
  auto dictionary = fixture.Open({"pl"});
  ASSERT_EQ(dictionary->GetLanguageID(), 1);
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"CANCEL", "ANULUJ"},       {"cancel", "anuluj"},          {"Cancel", "Anuluj"},
      {"  Cancel \t", "Anuluj"},  {"open FILE", "otwórz plik"},  {"Open file", "Otwórz plik"},
      {"DELETE?", "USUNĄĆ?"},     {"width", "Szerokość"},        // a capital stays a capital
      {"Exit", "ćwiczenie"},      // only a to z are raised
      {"  Not there  ", "Not there"}, {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dictionary->Translate(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
  // Another language on request; the current one stays.
  EXPECT_EQ(dictionary->Translate("Cancel", 2), "Abbrechen");
  // An unknown language gives the text back instead of failing.
  EXPECT_EQ(dictionary->Translate("Cancel", 99), "Cancel");
  EXPECT_EQ(dictionary->GetLanguageID(), 1);
}

// Language 6 stands for the original texts. While it is current, a text comes back with its
// blanks, even though a row for it exists. Asking for language 1 takes the normal path, which
// trims.
TEST(Dictionary, OriginalLanguageLeavesTextsUntouched) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(6, "Cancel", "Nope")});
  auto dictionary = fixture.Open({"en"});
  EXPECT_EQ(dictionary->GetLanguageID(), 6);
  EXPECT_EQ(dictionary->Translate("  Cancel  "), "  Cancel  ");
  EXPECT_EQ(dictionary->Translate(" Cancel ", 1), "Cancel");
}

// A row with an empty translation still counts as known, so neither mode adds a second row or
// asks, whatever the case of the asked text.
TEST(Dictionary, EmptyTranslationGivesTheTextAndCollectsNothing) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Brightness", "")});
  for (auto action : {NoTranslationAction::Add, NoTranslationAction::Ask}) {
    auto dictionary = fixture.Open();
    int asked = 0;
    // The comma operator counts the call and then returns true, so a question would be noticed and
    // its row accepted.
    dictionary->SetAskForTranslation([&](TranslationRow&) { return ++asked, true; });
    dictionary->SetNoTranslationAction(action);
    EXPECT_EQ(dictionary->Translate("BRIGHTNESS"), "BRIGHTNESS");
    EXPECT_EQ(dictionary->Translate("brightness"), "brightness");
    EXPECT_EQ(dictionary->Rows(1).size(), 1u);
    EXPECT_EQ(asked, 0);
    // Choosing the action is a setting and does not count as a change to the rows.
    EXPECT_FALSE(dictionary->HasUnsavedChanges());
  }
}

TEST(Dictionary, TemplateRows) {
  DictionaryFixture fixture;
  fixture.Ship({Template(1, "Saving #0# of #1# files", "Zapis #0# z #1# plików"),
                Template(1, "Effect $0$ applied", "zastosowano efekt $0$"),
                Template(1, "Zzz #0#", "never tried"),  // later in order than a match
                Plain(1, "Sepia", "sepia"), Plain(1, "Saving 1 of 1 files", "Jeden plik")});
  auto dictionary = fixture.Open();
  EXPECT_EQ(dictionary->Translate("Saving 3 of 10 files"), QString::fromUtf8("Zapis 3 z 10 plików"));
  EXPECT_EQ(dictionary->Translate("Saving 1 of 1 files"), "Jeden plik");  // a plain row first
  // The value of $0$ is itself translated through the plain row "Sepia"; then the first letter is
  // raised because the asked text starts with a capital.
  EXPECT_EQ(dictionary->Translate("Effect sepia applied"), "Zastosowano efekt sepia");
  // The fixed pieces of a template are compared with case, so this matches no row and comes back
  // unchanged.
  EXPECT_EQ(dictionary->Translate("EFFECT SEPIA APPLIED"), "EFFECT SEPIA APPLIED");  // case counts
  EXPECT_EQ(dictionary->TemplateApplied("Effect $0$ applied", "Efekt: $0$", "Effect Sepia applied"),
            "Efekt: Sepia");  // capital kept by the nested translation
  // A row whose value is the whole text does not translate it forever.
  dictionary->AppendRow(Template(1, "$0$", "[$0$]"));
  // With the row "$0$" present, the value cut from a text is that whole text again, and
  // translating it would match the same row once more.
  dictionary->AppendRow(Template(1, "#0# x", "$0$ y"));
  // What counts is that the call returns with some text; the wording is left open.
  EXPECT_FALSE(dictionary->Translate("a x").isEmpty());
}

TEST(Dictionary, AddModeCollectsPlaceholderTexts) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Cancel", "Anuluj")});
  auto dictionary = fixture.Open();
  dictionary->SetNoTranslationAction(NoTranslationAction::Add);
  // The mode is written to the registry at once, without a save.
  EXPECT_EQ(QuintaroKey().ReadDword("NoTranslationAction"), 1u);
  EXPECT_EQ(dictionary->Translate("Saving 3 of 10 files"), "Saving 3 of 10 files");
  // Has the same placeholder text as the call before, "Saving #0# of #1# files", so no second row
  // is added.
  EXPECT_EQ(dictionary->Translate("Saving 4 of 12 files"), "Saving 4 of 12 files");
  // Texts that are just a number are not collected.
  EXPECT_EQ(dictionary->Translate("12345"), "12345");
  EXPECT_EQ(dictionary->Translate("1.5"), "1.5");
  EXPECT_EQ(dictionary->Translate("Cancel"), "Anuluj");
  const auto rows = dictionary->Rows(1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].original, "Saving #0# of #1# files");
  EXPECT_EQ(rows[1].translation, "");
  // A collected row starts as a plain one with no translation, so it does not yet apply to other
  // numbers.
  EXPECT_FALSE(rows[1].isTemplate);

  // Collected texts are saved at exit into the user's folder and read from there.
  EXPECT_TRUE(dictionary->HasUnsavedChanges());
  EXPECT_TRUE(dictionary->SaveIfChanged());
  // Nothing has changed since the save above, so nothing is written.
  EXPECT_FALSE(dictionary->SaveIfChanged());
  EXPECT_TRUE(fs::exists(fixture.user() / "translations.xml"));
  EXPECT_TRUE(fs::exists(fixture.user() / "languages.xml"));
  auto again = fixture.Open();
  EXPECT_EQ(CountRows(*again, 1, "Saving #0# of #1# files"), 1);
  EXPECT_EQ(again->GetNoTranslationAction(), NoTranslationAction::Add);
  EXPECT_FALSE(again->HasUnsavedChanges());
}

TEST(Dictionary, AskModeAsksOnlyOnTheUiThread) {
  DictionaryFixture fixture;
  fixture.Ship({});
  auto ui = std::make_shared<QueuedDispatcher>();
  // With this dispatcher installed the test's own thread counts as the UI thread, as the questions
  // below show, and the worker thread does not.
  InstallDispatcher(ui);
  auto dictionary = fixture.Open();
  dictionary->SetNoTranslationAction(NoTranslationAction::Ask);
  std::vector<QString> asked;
  // The callback gets the row with its placeholder text, fills in the translation in place and
  // says by its result whether to keep the row.
  dictionary->SetAskForTranslation([&](TranslationRow& row) {
    asked.push_back(row.original);
    // The dialog's own texts are collected, never asked in turn.
    dictionary->Translate("Question dialog caption");
    row.translation = QString::fromUtf8("Zapisano #0#");
    // A false result drops the row although a translation was filled in.
    return row.original != "Refused #0#";
  });
  // The kept row is plain, with the original "Saved #0#". It therefore does not translate "Saved
  // 5" or "Saved 6", but does translate the literal text "Saved #0#".
  EXPECT_EQ(dictionary->Translate("Saved 5"), "Saved 5");
  EXPECT_EQ(dictionary->Translate("Saved 6"), "Saved 6");  // its placeholder is there now
  EXPECT_EQ(dictionary->Translate("Saved #0#"), QString::fromUtf8("Zapisano #0#"));
  EXPECT_EQ(dictionary->Translate("Refused 1"), "Refused 1");
  EXPECT_EQ(dictionary->Translate("Refused 2"), "Refused 2");  // asked again: nothing was kept
  std::thread worker([&] { dictionary->Translate("From a worker"); });
  worker.join();
  // The dispatcher is global, so it is taken out before the test ends, and after the worker has
  // finished.
  InstallDispatcher(nullptr);
  EXPECT_EQ(asked, (std::vector<QString>{"Saved #0#", "Refused #0#", "Refused #0#"}));
  EXPECT_EQ(CountRows(*dictionary, 1, "From a worker"), 1);
  EXPECT_EQ(CountRows(*dictionary, 1, "Question dialog caption"), 1);
  EXPECT_EQ(CountRows(*dictionary, 1, "Refused #0#"), 0);
}

TEST(Dictionary, LanguageFromTheStoreOrTheKeyboard) {
  DictionaryFixture fixture;
  fixture.Ship({});
  // Twelve layouts: the last one decides, and the choice is stored.
  auto first = fixture.Open({"en", "en", "fr", "en", "es", "ru", "en", "en", "en", "en", "pl", "de"});
  // The last layout is "de", language 2; the ten "en", "fr", "es" and "ru" entries and the "pl"
  // before it do not count.
  EXPECT_EQ(first->GetLanguageID(), 2);
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), 2u);
  EXPECT_EQ(fixture.Open({"ru"})->GetLanguageID(), 2);  // stored wins

  first->SetLanguageID(4);
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), 4u);
  // An unknown language is ignored, both in memory and in the registry.
  first->SetLanguageID(42);  // no such language
  EXPECT_EQ(first->GetLanguageID(), 4);
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), 4u);

  // A stored number that names no language falls back to the first one and does not start a
  // detection.
  QuintaroKey().WriteDword("LanguageID", 42);
  EXPECT_EQ(fixture.Open()->GetLanguageID(), 1);  // the first language
  // A value of the wrong type counts as not stored. Detection runs again, finds no layouts,
  // settles on 6 and replaces the string with that number.
  QuintaroKey().WriteString("LanguageID", "x");
  EXPECT_EQ(fixture.Open({})->GetLanguageID(), 6);  // detected again
  EXPECT_EQ(QuintaroKey().ReadDword("LanguageID"), 6u);
  // A number outside the known actions is read as Ignore.
  QuintaroKey().WriteDword("NoTranslationAction", 9);
  EXPECT_EQ(fixture.Open()->GetNoTranslationAction(), NoTranslationAction::Ignore);

  const auto languages = first->GetLanguages();
  ASSERT_EQ(languages.size(), 6u);
  EXPECT_EQ(languages.at(6), "Original");
}

TEST(Dictionary, MissingOrBrokenFilesLeaveItEmpty) {
  DictionaryFixture fixture;
  auto empty = fixture.Open();
  EXPECT_EQ(empty->Translate(" Cancel "), "Cancel");
  // 0 means that no language is current.
  EXPECT_EQ(empty->GetLanguageID(), 0);
  empty->SetNoTranslationAction(NoTranslationAction::Add);
  EXPECT_EQ(empty->Translate("Cancel"), "Cancel");
  EXPECT_FALSE(empty->HasUnsavedChanges());  // no language to collect into

  fixture.Ship({Plain(1, "Cancel", "Anuluj")});
  // The XML breaks off inside a row. The languages are in a file of their own, so all six remain.
  WriteFileAtomically(fixture.shipped() / "translations.xml", "<DATAPACKET><ROWDATA><ROW");
  auto broken = fixture.Open();
  EXPECT_EQ(broken->Translate("Cancel"), "Cancel");
  EXPECT_EQ(broken->GetLanguages().size(), 6u);

  // A sound file padded past the size limit is not read at all.
  fixture.Ship({Plain(1, "Cancel", "Anuluj")});
  const fs::path translations = fixture.shipped() / "translations.xml";
  // Blanks after the last element are still well-formed XML, so size is the one reason to refuse
  // this file.
  WriteFileAtomically(translations, ReadWholeFile(translations) + std::string(kMaxDictionaryFileBytes, ' '));
  EXPECT_EQ(fixture.Open()->Translate("Cancel"), "Cancel");
}

TEST(Dictionary, UserCopyIsPreferredAndEditsRoundTrip) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Cancel", "Anuluj")});
  auto dictionary = fixture.Open();
  const int german = 2;
  const int id = dictionary->AppendRow(Plain(german, "Cancel", "Abbrechen"));
  // The text holds a line break, a tab, quotes and markup characters, which have to survive the
  // way through XML. The row is given language 0 and is found later while language 1 is current.
  dictionary->AppendRow(Template(0, "Line\n#0#\t\"<&>\"", "Wiersz\n#0#"));
  // This is a copy; the edit takes effect through UpdateRow.
  auto row = *dictionary->Row(id);
  row.translation = "Abbruch";
  dictionary->UpdateRow(row);
  const int klingon = dictionary->AddLanguage("Klingon");
  dictionary->AppendRow(Plain(klingon, "Cancel", "Qagh"));
  dictionary->Save();

  auto again = fixture.Open();
  EXPECT_EQ(again->Translate("Cancel", german), "Abbruch");
  EXPECT_EQ(again->Translate("Cancel", klingon), "Qagh");
  EXPECT_EQ(again->Translate("Line\n5\t\"<&>\""), "Wiersz\n5");
  EXPECT_EQ(again->Rows(1), dictionary->Rows(1));
  EXPECT_EQ(again->TranslationsOf("Cancel"),
            (std::vector<std::pair<QString, QString>>{
                {QString::fromUtf8("Polski"), "Anuluj"}, {"Deutsch", "Abbruch"}, {"Klingon", "Qagh"}}));
  // New rows after reopening never reuse an id.
  const int next = again->AppendRow(Plain(1, "New", "Nowy"));
  // If a row has the new id, it has to be the new row itself.
  for (const auto& r : again->Rows(1)) EXPECT_TRUE(r.id != next || r.original == "New");

  // Deleting a language takes its rows along, as the empty list below shows.
  again->DeleteLanguage(klingon);
  again->ClearTranslations(german);
  EXPECT_EQ(again->Translate("Cancel", klingon), "Cancel");
  EXPECT_EQ(again->Translate("Cancel", german), "Cancel");
  EXPECT_TRUE(again->Rows(klingon).empty());
  // The shipped files are never written.
  const auto shipped = TranslationsFromXml(
      QByteArray::fromStdString(ReadWholeFile(fixture.shipped() / "translations.xml")));
  // Still the single shipped row, although the edits above were saved.
  EXPECT_EQ(shipped.rows.size(), 1u);
}

TEST(Dictionary, ImportUpdatesExactRowsAndAddsOthers) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Cancel", "Anuluj"), Plain(1, "Open", "")});
  auto dictionary = fixture.Open();
  // Rows are matched with exact case: "Open" fills the empty row, while "cancel" is added beside
  // "Cancel".
  dictionary->ImportPairs(1, {{"Open", "Otwórz"}, {"cancel", "anuluj!"}, {"Close", "Zamknij"}});
  // The export is sorted without regard to case, and the capital comes first when two texts differ
  // in nothing else.
  EXPECT_EQ(dictionary->ExportPairs(1),
            (std::vector<std::pair<QString, QString>>{
                {"Cancel", "Anuluj"}, {"cancel", "anuluj!"}, {"Close", "Zamknij"}, {"Open", "Otwórz"}}));
}

// One long text with an emoji across the length limit once made the saved dictionary
// unreadable, and every translation was gone at the next start.
TEST(Dictionary, ALongImportedTextIsSavedAndReadAgain) {
  DictionaryFixture fixture;
  std::vector<TranslationRow> shipped;
  std::vector<std::string> originals;
  for (int i = 0; i < 50; ++i) originals.push_back("Text " + std::to_string(i));
  // The strings are all in place before c_str() is taken, because a growing vector could move them
  // and leave the pointers dangling.
  for (const std::string& original : originals) shipped.push_back(Plain(1, original.c_str(), "Tekst"));
  fixture.Ship(shipped);
  auto dictionary = fixture.Open();
  const fs::path file = fs::path(QUINTARO_FUZZ_DIR) / "regressions" / "dictionary_import" /
                        "dict_import_long_emoji.tsv";
  dictionary->ImportPairs(1, ParseTabSeparated(QByteArray::fromStdString(ReadWholeFile(file))));
  dictionary->Save();

  auto again = fixture.Open();
  const std::vector<TranslationRow> rows = again->Rows(1);
  // The 50 shipped rows and the imported one.
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(again->Translate("Text 7"), "Tekst");
  // Cut before the emoji that crossed the limit; the capital comes from the asked text.
  EXPECT_EQ(again->Translate("Open"), "X" + QString(kDictionaryTextLength - 2, QChar('x')));
}

TEST(Dictionary, TranslatesFromManyThreadsAtOnce) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Cancel", "Anuluj"), Template(1, "File #0# of #1#", "Plik #0# z #1#")});
  auto dictionary = fixture.Open();
  // Collecting makes the threads add rows while others look texts up.
  dictionary->SetNoTranslationAction(NoTranslationAction::Add);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // t is captured by value, since the loop goes on changing it while the threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        if (dictionary->Translate("Cancel") != "Anuluj") ++wrong;
        if (dictionary->Translate(QString("File %1 of 300").arg(i)) != QString("Plik %1 z 300").arg(i)) ++wrong;
        // The numbers become markers and the last letter differs per thread, so 300 calls leave
        // one row for each thread, such as "Message #0# from #1#a".
        dictionary->Translate(QString("Message %1 from %2").arg(i % 7).arg(t) + QString(QChar('a' + t)));
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  std::set<QString> originals;
  // insert() reports false for an original already seen, which would mean that two threads had
  // added the same row.
  for (const auto& row : dictionary->Rows(1)) EXPECT_TRUE(originals.insert(row.original).second) << row.original.toStdString();
  EXPECT_EQ(originals.size(), 2u + 4u);
}

TEST(Dictionary, TheInstalledDictionaryTranslatesForEveryone) {
  DictionaryFixture fixture;
  fixture.Ship({Plain(1, "Cancel", "Anuluj")});
  EXPECT_EQ(TranslateText("Cancel"), "Cancel");
  InstallTranslationDictionary(fixture.Open());
  EXPECT_EQ(TranslateText("Cancel"), "Anuluj");
  // The installed dictionary is global, so it is removed again for the tests that follow.
  InstallTranslationDictionary(nullptr);
}

// Qt's own dialogs (the file dialog's labels) speak the dictionary's language, and go back
// to English with the original texts; a language Qt has no translation for stays English.
TEST(Dictionary, QtsOwnTextsFollowTheCurrentLanguage) {
  // Qt needs an application object before translators can be installed.
  testing_support::CoreApplication();
  EXPECT_EQ(QtLocaleOfLanguage(QString::fromUtf8("Polski")), "pl");
  EXPECT_EQ(QtLocaleOfLanguage(QString::fromUtf8("русский")), "ru");
  // A name without a Qt locale gives an empty string.
  EXPECT_EQ(QtLocaleOfLanguage("Original"), "");
  if (!fs::exists(fs::path(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()) / "qtbase_pl.qm"))
    GTEST_SKIP() << "Qt's translations are not installed";
  DictionaryFixture fixture;
  fixture.Ship({});
  const std::unique_ptr<TranslationDictionary> dictionary = fixture.Open();
  // Asks Qt anew at each call, so the text follows the translators installed at that moment.
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  const struct {
    int languageId;
    // Going back to language 1 after 6 shows that Qt's texts can be switched on again after a
    // return to English.
    const char* shown;
  } cases[] = {{1, "Szukaj w:"}, {2, "Suchen in:"}, {6, "Look in:"}, {1, "Szukaj w:"}};
  for (const auto& c : cases) {
    dictionary->SetLanguageID(c.languageId);
    UseQtTextsOfCurrentLanguage(*dictionary);
    EXPECT_EQ(lookIn(), QString::fromUtf8(c.shown)) << c.languageId;
  }
  // The application outlives this test, so Qt is put back to English.
  dictionary->SetLanguageID(6);
  UseQtTextsOfCurrentLanguage(*dictionary);
}

TEST(Dictionary, ShippedFilesLieBesideThePrograms) {
  const fs::path bin = QUINTARO_BIN_DIR;
  const auto languages = LanguagesFromXml(QByteArray::fromStdString(ReadWholeFile(bin / "languages.xml")));
  ASSERT_EQ(languages.rows.size(), 6u);
  const char* codes[] = {"pl", "de", "fr", "es", "ru", "xx"};
  // The rows have to be in the order of these codes; the unknown code "xx" leads to the last one,
  // "Original".
  for (int i = 0; i < 6; ++i) EXPECT_EQ(languages.rows[i].languageId, LanguageIdForCode(codes[i]));
  EXPECT_EQ(languages.rows[5].language, "Original");
  const auto translations =
      TranslationsFromXml(QByteArray::fromStdString(ReadWholeFile(bin / "translations.xml")));
  bool cancel = false;
  for (const auto& row : translations.rows) {
    // Language 6 gives texts back untouched, so rows for it would have no effect while it is
    // current.
    EXPECT_NE(row.languageId, 6);
    EXPECT_NE(row.id, 0);
    cancel |= row.languageId == 1 && row.original == "Cancel" && row.translation == "Anuluj";
  }
  EXPECT_TRUE(cancel);
}

}  // namespace
}  // namespace quintaro
