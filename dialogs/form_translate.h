#pragma once
// Translating a window when it is created: its title and the texts of every widget,
// menu item and item inside it, in place. Translated texts are always shown as plain
// text, whatever a translator typed.

class QWidget;

namespace quintaro {

class TranslationDictionary;

// Window and dock titles, captions and texts of labels, buttons and group boxes, the
// hint text of edit boxes, tool tips, tab titles, menu items (without their "&"), the
// items of lists, combo boxes and trees, and the column titles of tables. Empty texts are
// left alone.
void FormTranslate(QWidget* form, TranslationDictionary& dictionary);

// Through the installed dictionary; nothing without one.
void FormTranslate(QWidget* form);

}  // namespace quintaro
