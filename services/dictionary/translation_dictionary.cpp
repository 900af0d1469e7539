/*
 * Translates program texts through an in-memory table of rows loaded from XML, and edits and saves
 * that table. A lookup runs from Translate through TranslateLocked to FindLocked, then to the
 * template rows, and a text left unchanged goes to Collect. The rows, languages and settings share
 * one non-recursive mutex: methods ending in Locked, and Collect, expect it to be held, so they
 * must not call the public methods that take it. Questions to the user are queued under the lock
 * and asked by AskFor after it is released. Edits go through ChangedLocked, which drives both the
 * unsaved state and the rebuilding of the lookup index.
 */
#include "services/dictionary/translation_dictionary.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <set>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "platform/user_folders.h"
#include "services/dictionary/text_placeholders.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Deeper than this, values of translated template markers stay as they are: a row whose
// value is the whole text would otherwise translate it forever.
constexpr int kMaxTemplateDepth = 8;

// While a question dialog is open on this thread, further missing texts (the dialog's
// own among them) are collected instead of asked.
thread_local bool t_asking = false;

// The separator keeps number and text apart: language 1 with "2x" and language 12 with "x" would
// otherwise share the key "12x". Folding the case lets "Open" and "OPEN" meet in one bucket, where
// FindLocked tells them apart.
QString IndexKey(int languageId, const QString& text) {
  return QString::number(languageId) + QChar(0x1F) + text.toCaseFolded();
}

// Blanks and control characters around the text, as the dictionary keeps its rows.
QString TrimBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

// Both the dispatcher and Qt have to agree. Without an application object the dispatcher's answer
// stands alone.
bool OnUiThread() {
  if (!Dispatcher().IsUiThread()) return false;
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || QThread::currentThread() == application->thread();
}

// The fallback works per file: a user folder holding only translations.xml still takes
// languages.xml from the shipped folder. It depends on existence alone, so a user file that exists
// but fails to read gives nothing rather than the shipped one.
std::optional<QByteArray> ReadDictionaryFile(const DictionaryFolders& folders, const char* name) {
  fs::path path = folders.user / name;
  std::error_code ec;
  if (!fs::exists(path, ec)) path = folders.shipped / name;
  if (!fs::exists(path, ec)) return std::nullopt;
  try {
    const std::string bytes = ReadWholeFile(path, kMaxDictionaryFileBytes);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  } catch (const std::exception& error) {
    LogLine(std::string("The dictionary stays empty: ") + error.what());
    return std::nullopt;
  }
}

// One loader for both tables, with the parser passed in. A parser that throws costs only its own
// table, which comes back default-constructed, so the program still starts.
template <typename Table>
Table LoadTable(const DictionaryFolders& folders, const char* name,
                Table (*parse)(const QByteArray&)) {
  const auto bytes = ReadDictionaryFile(folders, name);
  if (!bytes) return {};
  try {
    return parse(*bytes);
  } catch (const std::exception& error) {
    LogLine(std::string("The dictionary file ") + name + " is unreadable: " + error.what());
    return {};
  }
}

}  // namespace

// "Apple" and "apple" tie in the first comparison, then "Apple" goes first because capitals have
// lower codes. The id settles identical originals, so the order is the same on each sort.
bool OriginalBefore(const TranslationRow& a, const TranslationRow& b) {
  if (const int folded = QString::compare(a.original, b.original, Qt::CaseInsensitive)) return folded < 0;
  if (const int exact = QString::compare(a.original, b.original, Qt::CaseSensitive)) return exact < 0;
  return a.id < b.id;
}

// ---- creation -------------------------------------------------------------------------

DictionaryFolders TranslationDictionary::DefaultFolders(const QString& program) {
  return {ExecutableFolder(), ProgramDataFolder(program.toStdString())};
}

TranslationDictionary::TranslationDictionary(const QString& program)
    : TranslationDictionary(program, DefaultFolders(program),
                            std::make_shared<SystemKeyboardLanguages>()) {}

TranslationDictionary::TranslationDictionary(const QString& program, DictionaryFolders folders,
                                             std::shared_ptr<const KeyboardLanguageSource> keyboard)
    : program_(program),
      folders_(std::move(folders)),
      keyboard_(std::move(keyboard)),
      key_("Software\\Tarvolt\\" + program.toStdString()) {
  // Nothing else can reach the object yet; the lock is held because LoadLanguageIdLocked expects
  // it.
  std::lock_guard<std::mutex> lock(mutex_);
  // The stored number is checked before the cast, so a value such as 7 leaves the default, Ignore,
  // in place.
  if (const auto stored = key_.Read("NoTranslationAction");
      stored && stored->type == RegistryValueType::Dword && stored->dword <= 2)
    action_ = static_cast<NoTranslationAction>(stored->dword);

  languages_ = LoadTable(folders_, kLanguagesFileName, &LanguagesFromXml);
  // Ordering by id makes front() the lowest loaded id, which serves as the fallback language.
  std::sort(languages_.rows.begin(), languages_.rows.end(),
            [](const LanguageRow& a, const LanguageRow& b) { return a.languageId < b.languageId; });
  TranslationTable translations = LoadTable(folders_, kTranslationsFileName, &TranslationsFromXml);
  // Rows are keyed by id, so when two rows in the file carry the same id, the later one replaces
  // the earlier.
  for (TranslationRow& row : translations.rows) rows_[row.id] = std::move(row);
  next_row_id_ = translations.nextId;
  LoadLanguageIdLocked();
}

void TranslationDictionary::LoadLanguageIdLocked() {
  int wanted = 0;
  if (const auto stored = key_.Read("LanguageID"); stored && stored->type == RegistryValueType::Dword) {
    // The cap keeps the cast within int: 0xFFFFFFFF becomes 1073741824 instead of a negative
    // number, and the existence check below then decides.
    wanted = static_cast<int>(std::min<std::uint32_t>(stored->dword, 1u << 30));
  } else {
    wanted = LanguageIdForCode(KeyboardLanguageCode(*keyboard_));
    try {
      // A failed write is only logged, because the language found from the keyboard still works
      // for this run.
      key_.WriteDword("LanguageID", static_cast<std::uint32_t>(wanted));
    } catch (const RegistryError& error) {
      LogLine(error.what());
    }
  }
  // An id without a language row falls back to the first language in memory only; the stored value
  // stays as it is. With no languages at all the current id is 0.
  if (LanguageExistsLocked(wanted)) current_ = wanted;
  else current_ = languages_.rows.empty() ? 0 : languages_.rows.front().languageId;
}

// ---- lookups --------------------------------------------------------------------------

bool TranslationDictionary::LanguageExistsLocked(int languageId) const {
  return LanguageLocked(languageId) != nullptr;
}

// The pointer leads into the vector of languages, so it holds only while the lock is held and no
// language is added or deleted.
const LanguageRow* TranslationDictionary::LanguageLocked(int languageId) const {
  for (const LanguageRow& row : languages_.rows)
    if (row.languageId == languageId) return &row;
  return nullptr;
}

// Const because lookups trigger it; it touches only the mutable lookup aids. Rows are visited by
// ascending id, so each bucket starts out with its lowest id first. Template rows go into both
// aids, which lets FindLocked find them by their literal text too.
void TranslationDictionary::RebuildIndexLocked() const {
  index_.clear();
  template_rows_.clear();
  for (const auto& [id, row] : rows_) {
    index_[IndexKey(row.languageId, row.original)].push_back(id);
    if (row.isTemplate) template_rows_[row.languageId].push_back({id, ParseTemplate(row.original)});
  }
  // The first matching template wins in TranslateLocked, so this order decides between templates
  // that fit the same text.
  for (auto& [language, templates] : template_rows_)
    std::sort(templates.begin(), templates.end(), [&](const PreparedTemplate& a, const PreparedTemplate& b) {
      return OriginalBefore(rows_.at(a.id), rows_.at(b.id));
    });
  index_stale_ = false;
}

// An exact spelling beats a folded match wherever it stands in the bucket. With rows "Open" and
// "OPEN", "OPEN" gets its own row and "open" the first one listed; with `caseCounts`, "open" gets
// null. The pointer leads into a std::map, so later insertions leave it valid and only erasing
// that row ends it.
const TranslationRow* TranslationDictionary::FindLocked(int languageId, const QString& text,
                                                        bool caseCounts) const {
  if (index_stale_) RebuildIndexLocked();
  const auto it = index_.constFind(IndexKey(languageId, text));
  if (it == index_.constEnd()) return nullptr;
  const TranslationRow* found = nullptr;
  for (int id : *it) {
    const TranslationRow& row = rows_.at(id);
    if (row.original == text) return &row;
    if (!found && !caseCounts) found = &row;
  }
  return found;
}

const std::vector<TranslationDictionary::PreparedTemplate>& TranslationDictionary::TemplatesLocked(
    int languageId) const {
  // Static, so that a language without templates can still be answered with a reference that
  // outlives the call.
  static const std::vector<PreparedTemplate> kNone;
  if (index_stale_) RebuildIndexLocked();
  const auto it = template_rows_.find(languageId);
  return it == template_rows_.end() ? kNone : it->second;
}

// ---- translating ----------------------------------------------------------------------

QString TranslationDictionary::Translate(const QString& text, int languageId) {
  std::vector<PendingAsk> asks;
  QString result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result = TranslateLocked(text, languageId, 0, asks);
  }
  // Asking has to wait until the lock is gone: AskFor takes the same mutex, and a dialog
  // translates its own texts through this dictionary. The result is already settled, so an answer
  // given now shows from the next call on.
  for (const PendingAsk& pending : asks) AskFor(pending);
  return result;
}

// The rules: texts are looked up trimmed and without regard to case; a translation
// takes over a capital first letter (a to z only) and an all-capitals spelling; when no
// row has a translation, template rows are tried, and the text is returned as it came
// (trimmed). Translating into another language leaves the current one alone.
QString TranslationDictionary::TranslateLocked(const QString& text, int languageId, int depth,
                                               std::vector<PendingAsk>& asks) {
  const int language = languageId != 0 ? languageId : current_;
  const LanguageRow* languageRow = LanguageLocked(language);
  // Only a call for the current language leaves here, and its text keeps its surrounding blanks.
  // The same language named by its id goes through the lookup.
  if (languageId == 0 && languageRow && languageRow->language == kOriginalLanguageName) return text;

  const QString trimmed = TrimBlanks(text);
  // A language id without a row gives the trimmed text, and nothing is collected for it.
  if (!languageRow) return trimmed;
  // This also holds for characters without case, such as digits; the range check further down
  // keeps them from mattering.
  const bool firstLetterCapital = !trimmed.isEmpty() && trimmed[0] == trimmed[0].toUpper();
  const bool allCapitals = trimmed == trimmed.toUpper();

  QString result = trimmed;
  if (const TranslationRow* row = FindLocked(language, trimmed, false)) result = row->translation;

  // Templates are tried when no row was found, or when the row's translation equals the text
  // itself.
  if (result == trimmed) {
    auto translateValue = [&](const QString& value) {
      // The outermost call has depth 0, so values are translated through eight nested levels, and
      // a call at depth 8 hands its values back untouched.
      if (depth >= kMaxTemplateDepth) return value;
      return TranslateLocked(value, language, depth + 1, asks);
    };
    // Nested translations only ever append plain rows, which leave this list alone.
    for (const PreparedTemplate& prepared : TemplatesLocked(language)) {
      // The translation is passed by reference while nested calls may append rows; inserting into
      // a std::map does not move existing ones.
      const QString applied = ApplyTemplate(prepared.source, rows_.at(prepared.id).translation,
                                            trimmed, translateValue);
      if (!applied.isEmpty()) {
        result = applied;
        break;
      }
    }
  }

  // With a row "Save" giving "speichern", the text "Save" yields "Speichern" here, and "SAVE" goes
  // on to "SPEICHERN" in the next step.
  if (!result.isEmpty() && firstLetterCapital && result[0] >= QLatin1Char('a') &&
      result[0] <= QLatin1Char('z'))
    result[0] = result[0].toUpper();
  if (allCapitals) result = result.toUpper();

  // A text that is only numbers, or empty, has nothing to translate and would just fill the
  // dictionary.
  if (result == trimmed && !IsNumberOnly(trimmed)) Collect(language, trimmed, asks);
  // A collected row has an empty translation until somebody fills it in; the text itself is shown
  // meanwhile.
  if (result.isEmpty()) result = trimmed;
  return result;
}

void TranslationDictionary::Collect(int languageId, const QString& text,
                                    std::vector<PendingAsk>& asks) {
  if (action_ == NoTranslationAction::Ignore) return;
  // Numbers become markers first, so "Saving 12 files" and "Saving 13 files" share the one row
  // "Saving #0# files".
  const QString placeholder = PlaceholderText(text);
  // AppendLocked would cut a longer text, the exact lookup below would then never find the cut
  // row, and each call would add another.
  if (placeholder.size() > kDictionaryTextLength) return;
  if (FindLocked(languageId, placeholder, true)) return;
  // If any of these conditions fails under Ask, for example on a worker thread, the text is added
  // silently as under Add.
  if (action_ == NoTranslationAction::Ask && ask_ && !t_asking && OnUiThread()) {
    // One text can hold the same untranslated value twice; the user is asked once.
    for (const PendingAsk& pending : asks)
      if (pending.languageId == languageId && pending.original == placeholder) return;
    asks.push_back({languageId, placeholder});
    return;
  }
  TranslationRow row;
  row.languageId = languageId;
  row.original = placeholder;
  AppendLocked(std::move(row));
}

// Runs in three steps: check and copy under the lock, ask without it, then check again and append
// under the lock. Call it without the mutex held.
void TranslationDictionary::AskFor(const PendingAsk& pending) {
  AskForTranslation ask;
  TranslationRow row;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An earlier question of the same batch, or another thread, may have added the row since it
    // was queued.
    if (FindLocked(pending.languageId, pending.original, true)) return;
    // The callback is copied so that SetAskForTranslation can replace it while the dialog is open.
    ask = ask_;
    row.languageId = pending.languageId;
    row.original = pending.original;
  }
  if (!ask) return;
  bool keep = false;
  t_asking = true;
  try {
    keep = ask(row);
  } catch (...) {
    // Left set after an exception, the flag would stop this thread from ever asking again.
    t_asking = false;
    throw;
  }
  t_asking = false;
  if (!keep) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // While the dialog was open the row may have been added or its language deleted. The check uses
  // the row as the callback left it, since the callback may edit it.
  if (!FindLocked(row.languageId, row.original, true) && LanguageExistsLocked(row.languageId))
    AppendLocked(std::move(row));
}

QString TranslationDictionary::TemplateApplied(const QString& sourceTemplate,
                                               const QString& outputTemplate, const QString& text) {
  std::vector<PendingAsk> asks;
  QString result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The qualified name reaches the free function, which this method's own name hides. Values
    // start at depth 1, as if this template had been found by TranslateLocked.
    result = quintaro::TemplateApplied(sourceTemplate, outputTemplate, text, [&](const QString& value) {
      return TranslateLocked(value, 0, 1, asks);
    });
  }
  for (const PendingAsk& pending : asks) AskFor(pending);
  return result;
}

// ---- languages and settings -----------------------------------------------------------

int TranslationDictionary::GetLanguageID() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void TranslationDictionary::SetLanguageID(int languageId) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!LanguageExistsLocked(languageId)) return;
    current_ = languageId;
  }
  // Written after the lock is released, so translating threads do not wait for the registry. If
  // the write throws, the language is already current for this run.
  key_.WriteDword("LanguageID", static_cast<std::uint32_t>(languageId));
}

std::map<int, QString> TranslationDictionary::GetLanguages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::map<int, QString> languages;
  for (const LanguageRow& row : languages_.rows) languages[row.languageId] = row.language;
  return languages;
}

std::vector<LanguageRow> TranslationDictionary::Languages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return languages_.rows;
}

NoTranslationAction TranslationDictionary::GetNoTranslationAction() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return action_;
}

void TranslationDictionary::SetNoTranslationAction(NoTranslationAction action) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    action_ = action;
  }
  key_.WriteDword("NoTranslationAction", static_cast<std::uint32_t>(action));
}

void TranslationDictionary::SaveLanguageSettings() {
  int language;
  NoTranslationAction action;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    language = current_;
    action = action_;
  }
  key_.Update([&](RegistryValues& values) {
    // With no language there is nothing worth storing: a stored 0 would keep the next start from
    // consulting the keyboard. Both values are set in one update.
    if (language > 0) values.Set("LanguageID", RegistryValue::Dword(static_cast<std::uint32_t>(language)));
    values.Set("NoTranslationAction", RegistryValue::Dword(static_cast<std::uint32_t>(action)));
  });
}

// An empty function switches asking off; under Ask, missing texts are then added without a
// question.
void TranslationDictionary::SetAskForTranslation(AskForTranslation ask) {
  std::lock_guard<std::mutex> lock(mutex_);
  ask_ = std::move(ask);
}

// ---- editing --------------------------------------------------------------------------

void TranslationDictionary::ChangedLocked(bool structure) {
  ++changes_;
  if (structure) index_stale_ = true;
}

int TranslationDictionary::AppendLocked(TranslationRow row) {
  row.id = FreshRowId(next_row_id_, [&](int id) { return rows_.count(id) > 0; });
  if (row.languageId == 0) row.languageId = current_;
  // Both texts are cut before the key is built; a key made from the uncut original would not lead
  // to the stored text.
  row.original = CutText(row.original, kDictionaryTextLength);
  row.translation = CutText(row.translation, kDictionaryTextLength);
  const int id = row.id;
  const bool isTemplate = row.isTemplate;
  const QString key = IndexKey(row.languageId, row.original);
  rows_[id] = std::move(row);
  // A new template has to be parsed and sorted in, so it forces a rebuild. A plain row is entered
  // directly, which keeps collecting cheap and leaves the template list intact while
  // TranslateLocked walks it.
  ChangedLocked(isTemplate);
  // A stale index needs no entry, because the rebuild reads the new row from rows_.
  if (!index_stale_) index_[key].push_back(id);
  return id;
}

std::vector<TranslationRow> TranslationDictionary::Rows(int languageId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<TranslationRow> rows;
  for (const auto& [id, row] : rows_)
    if (row.languageId == languageId) rows.push_back(row);
  std::sort(rows.begin(), rows.end(), OriginalBefore);
  return rows;
}

std::optional<TranslationRow> TranslationDictionary::Row(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = rows_.find(id);
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

int TranslationDictionary::AppendRow(TranslationRow row) {
  std::lock_guard<std::mutex> lock(mutex_);
  return AppendLocked(std::move(row));
}

void TranslationDictionary::UpdateRow(const TranslationRow& row) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = rows_.find(row.id);
  if (it == rows_.end()) return;
  TranslationRow updated = row;
  updated.original = CutText(updated.original, kDictionaryTextLength);
  updated.translation = CutText(updated.translation, kDictionaryTextLength);
  // Compared after cutting, so storing an unchanged row does not count as an unsaved change.
  if (it->second == updated) return;
  it->second = std::move(updated);
  // The original, the language or the template flag may have changed, and the index depends on all
  // three.
  ChangedLocked(true);
}

void TranslationDictionary::DeleteRow(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (rows_.erase(id)) ChangedLocked(true);
}

// The rows keep their originals, so the texts stay listed for translation and are not collected
// anew.
void TranslationDictionary::ClearTranslations(int languageId) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [id, row] : rows_)
    if (row.languageId == languageId && !row.translation.isEmpty()) row.translation.clear();
  ChangedLocked(true);
}

int TranslationDictionary::AddLanguage(const QString& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int id = FreshRowId(languages_.nextId, [&](int candidate) {
    return LanguageExistsLocked(candidate);
  });
  languages_.rows.push_back({id, CutText(name, kLanguageNameLength)});
  // No row is touched, so the index still fits.
  ChangedLocked(false);
  return id;
}

void TranslationDictionary::DeleteLanguage(int languageId) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(rows_, [&](const auto& entry) { return entry.second.languageId == languageId; });
  std::erase_if(languages_.rows, [&](const LanguageRow& row) { return row.languageId == languageId; });
  // Only the language in memory changes; a stored id of the deleted language is dealt with by
  // LoadLanguageIdLocked at the next start.
  if (current_ == languageId)
    current_ = languages_.rows.empty() ? 0 : languages_.rows.front().languageId;
  // The index still names the erased rows, and looking those ids up with rows_.at would throw.
  ChangedLocked(true);
}

void TranslationDictionary::ImportPairs(int languageId,
                                        const std::vector<std::pair<QString, QString>>& pairs) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [original, translation] : pairs) {
    // Cut before the lookup, so importing an overlong text a second time finds its row instead of
    // adding a duplicate.
    const QString cut = CutText(original, kDictionaryTextLength);
    if (const TranslationRow* found = FindLocked(languageId, cut, true)) {
      rows_.at(found->id).translation = CutText(translation, kDictionaryTextLength);
      // The index holds ids and parsed originals but no translations, so it stays valid. When an
      // original occurs twice in the pairs, the later translation wins.
      ChangedLocked(false);
    } else {
      TranslationRow row;
      row.languageId = languageId;
      row.original = cut;
      row.translation = translation;
      AppendLocked(std::move(row));
    }
  }
}

std::vector<std::pair<QString, QString>> TranslationDictionary::ExportPairs(int languageId) const {
  std::vector<std::pair<QString, QString>> pairs;
  // Rows takes the lock itself, so this method must not hold it.
  for (const TranslationRow& row : Rows(languageId)) pairs.emplace_back(row.original, row.translation);
  return pairs;
}

// Results follow the order of the languages, then the row ids. It scans the rows instead of using
// the index, whose keys belong to one language each.
std::vector<std::pair<QString, QString>> TranslationDictionary::TranslationsOf(
    const QString& original) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<QString, QString>> found;
  for (const LanguageRow& language : languages_.rows)
    for (const auto& [id, row] : rows_)
      if (row.languageId == language.languageId && row.original == original &&
          !row.translation.isEmpty())
        found.emplace_back(language.language, row.translation);
  return found;
}

// ---- saving ---------------------------------------------------------------------------

void TranslationDictionary::Save() {
  QByteArray languages, translations;
  std::uint64_t saving;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    TranslationTable table;
    table.nextId = next_row_id_;
    for (const auto& [id, row] : rows_) table.rows.push_back(row);
    translations = TranslationsToXml(table);
    languages = LanguagesToXml(languages_);
    // Remembers which state was copied. If this is 5 and an edit during the writing raises
    // changes_ to 6, the dictionary still counts as unsaved afterwards.
    saving = changes_;
  }
  std::error_code ec;
  fs::create_directories(folders_.user, ec);
  if (ec)
    throw std::runtime_error("Could not create \"" + folders_.user.string() + "\": " + ec.message());
  // The files are written without the lock, so translating goes on during disk work. An exception
  // from here leaves saved_changes_ alone, and the changes stay unsaved.
  WriteFileAtomically(folders_.user / kTranslationsFileName,
                      std::string_view(translations.constData(), translations.size()));
  WriteFileAtomically(folders_.user / kLanguagesFileName,
                      std::string_view(languages.constData(), languages.size()));
  std::lock_guard<std::mutex> lock(mutex_);
  // With overlapping saves, the one that finishes last may have copied an earlier state; the
  // maximum keeps the count from going back.
  saved_changes_ = std::max(saved_changes_, saving);
}

bool TranslationDictionary::SaveIfChanged() {
  if (!HasUnsavedChanges()) return false;
  Save();
  return true;
}

bool TranslationDictionary::HasUnsavedChanges() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return changes_ != saved_changes_;
}

// ---- the program's dictionary ---------------------------------------------------------

namespace {
std::mutex g_installed_lock;
std::shared_ptr<TranslationDictionary> g_installed;
}  // namespace

void InstallTranslationDictionary(std::shared_ptr<TranslationDictionary> dictionary) {
  std::lock_guard<std::mutex> lock(g_installed_lock);
  g_installed = std::move(dictionary);
}

std::shared_ptr<TranslationDictionary> InstalledTranslationDictionary() {
  std::lock_guard<std::mutex> lock(g_installed_lock);
  return g_installed;
}

QString TranslateText(const QString& text) {
  // The shared pointer keeps this dictionary alive for the call even if another one is installed
  // meanwhile.
  const auto dictionary = InstalledTranslationDictionary();
  return dictionary ? dictionary->Translate(text) : text;
}

}  // namespace quintaro
