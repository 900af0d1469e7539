// Translate against the plainest lookup of the same text: one hash lookup of the folded
// text. The dictionary adds trimming, case rules, locking and, for a text without a
// plain row, one pass over the template rows.

#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>

#include <filesystem>
#include <memory>

#include "platform/atomic_file.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Reports a fixed layout list, so what the dictionary hears about keyboards does not vary with the
// machine that runs the benchmark.
class NoKeyboard : public KeyboardLanguageSource {
 public:
  std::vector<std::string> LayoutLanguages() const override { return {"pl"}; }
};

constexpr int kRows = 5000;
constexpr int kTemplates = 50;

// Builds one set of rows and hands it to both sides: the dictionary gets it through XML files in a
// folder named after the process id, the hash directly. The files must be written before the
// dictionary is constructed on that folder.
struct Fixture {
  Fixture() {
    folder = fs::temp_directory_path() / ("quintaro-translate-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    LanguageTable languages;
    languages.rows = {{1, "Polski"}, {6, "Original"}};
    // One above the highest id in use, 6.
    languages.nextId = 7;
    TranslationTable table;
    for (int i = 0; i < kRows; ++i)
      table.rows.push_back({table.nextId++, 1, false, QString("Text number %1 of the program").arg(i),
                            QString("Tekst numer %1 programu").arg(i)});
    // Numbered from 0, so the last row added is "Message 49 about #0# and #1#".
    for (int i = 0; i < kTemplates; ++i)
      table.rows.push_back({table.nextId++, 1, true, QString("Message %1 about #0# and #1#").arg(i),
                            QString("Komunikat %1 o #0# i #1#").arg(i)});
    WriteFileAtomically(folder / kTranslationsFileName, TranslationsToXml(table).toStdString());
    WriteFileAtomically(folder / kLanguagesFileName, LanguagesToXml(languages).toStdString());
    dictionary = std::make_unique<TranslationDictionary>("Quintaro", DictionaryFolders{folder, folder / "user"},
                                                         std::make_shared<NoKeyboard>());
    // Keys are folded here, so each lookup has to fold its text too. The template rows go in as
    // well, which makes 5050 entries.
    for (const auto& row : table.rows) plain.insert(row.original.toCaseFolded(), row.translation);
  }
  ~Fixture() { fs::remove_all(folder); }
  fs::path folder;
  std::unique_ptr<TranslationDictionary> dictionary;
  QHash<QString, QString> plain;
};

// Built on the first call and then shared. Each benchmark calls this before its loop, which keeps
// the building out of the measured time.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

const QString kHit = QStringLiteral("Text number 2345 of the program");
// Equals no row's original: it fits the template numbered 49, the last one in the table, with 3
// for #0# and 7 for #1#.
const QString kTemplateHit = QStringLiteral("Message 49 about 3 and 7");

void BM_BaselineHashLookup(benchmark::State& state) {
  Fixture& fixture = Shared();
  // The folding is done anew in each iteration and so counts as part of the baseline.
  for (auto _ : state) benchmark::DoNotOptimize(fixture.plain.value(kHit.toCaseFolded()));
}
BENCHMARK(BM_BaselineHashLookup);

void BM_TranslatePlainRow(benchmark::State& state) {
  Fixture& fixture = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(fixture.dictionary->Translate(kHit));
}
BENCHMARK(BM_TranslatePlainRow);

void BM_TranslateThroughTemplates(benchmark::State& state) {
  Fixture& fixture = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(fixture.dictionary->Translate(kTemplateHit));
}
BENCHMARK(BM_TranslateThroughTemplates);

}  // namespace
}  // namespace quintaro
