#pragma once
// Qt's own texts (the labels and buttons of its standard dialogs: the file dialog's "Look in:"
// and "File name:", a message box's buttons) follow the dictionary's language, so a dialog is
// not half translated. Qt's translations come from its own translations folder; a language
// Qt has none for, or the original texts, leave them in English.

#include <QString>

namespace quintaro {

class TranslationDictionary;

// The locale of Qt's translations for a language of the dictionary, by its name ("Polski");
// empty when there is none.
QString QtLocaleOfLanguage(const QString& languageName);

// From now on Qt's texts are in the dictionary's current language (on the UI thread).
void UseQtTextsOfCurrentLanguage(const TranslationDictionary& dictionary);

}  // namespace quintaro
