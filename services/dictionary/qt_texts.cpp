/*
 * Keeps one Qt translator installed that matches the dictionary's current language. The language
 * name leads to a locale, the locale to a file of Qt's translations, and a static record of what
 * is installed lets repeated calls return early.
 */
#include "services/dictionary/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <map>
#include <memory>

#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

struct TQtLocale {
  const char* languageName;  // as the shipped language list names it
  const char* locale;
};

constexpr TQtLocale kQtLocales[] = {
    {"Polski", "pl"}, {"Deutsch", "de"}, {"Français", "fr"}, {"Español", "es"}, {"Русский", "ru"},
};

// The locale may be set while the translator is null: no translation could be loaded for it.
struct TInstalled {
  QString locale;
  std::unique_ptr<QTranslator> translator;
};

TInstalled& Installed() {
  static TInstalled installed;
  return installed;
}

}  // namespace

QString QtLocaleOfLanguage(const QString& languageName) {
  for (const TQtLocale& row : kQtLocales)
    if (languageName.compare(QString::fromUtf8(row.languageName), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(row.locale);
  return {};
}

void UseQtTextsOfCurrentLanguage(const TranslationDictionary& dictionary) {
  const std::map<int, QString> languages = dictionary.GetLanguages();
  const auto current = languages.find(dictionary.GetLanguageID());
  const QString locale = current == languages.end() ? QString() : QtLocaleOfLanguage(current->second);
  TInstalled& installed = Installed();
  if (installed.locale == locale) return;
  // Taken out of the application before it is destroyed, so Qt never holds a dangling pointer.
  if (installed.translator) QCoreApplication::removeTranslator(installed.translator.get());
  installed.translator.reset();
  // Recorded before loading, so a failed load is not tried again until the language changes.
  installed.locale = locale;
  if (locale.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  // Qt does not take ownership; the static record keeps the translator alive.
  QCoreApplication::installTranslator(translator.get());
  installed.translator = std::move(translator);
}

}  // namespace quintaro
