/*
 * Replaces the visible texts of a finished form with their translations, in place. The form's own
 * title comes first, then its descendants, sorted into actions and widgets, and its own tool tip
 * last. Every text passes through one helper that looks it up and hands the result to a setter, so
 * an empty text or a failed lookup leaves that one spot unchanged. The current text is itself the
 * lookup key, so a second pass over the same form would look up the translations instead.
 */
#include "dialogs/form_translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>

#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// Tool tips take rich text when it looks like it; a translation never should.
QString PlainToolTip(const QString& text) {
  // Text without markup goes through unchanged. Otherwise it is escaped, so "<b>" shows as those
  // three characters, and the pre style keeps the spaces and line breaks that rich text would
  // collapse.
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

class FormTranslator {
 public:
  explicit FormTranslator(TranslationDictionary& dictionary) : dictionary_(dictionary) {}

  // `set` receives the translation of `text` when the text is not empty.
  // A text that fails to translate stays as it is; the next one goes on.
  template <typename Set>
  void Text(const QString& text, Set set) {
    if (text.isEmpty()) return;
    // The setter runs inside the try as well, so an exception from it is swallowed just like one
    // from the lookup.
    try {
      set(dictionary_.Translate(text));
    } catch (...) {
    }
  }

  // The first matching branch wins, so a derived class has to be tested before its base:
  // QTableWidget is a QTableView and must stay above that branch, or its header items would never
  // be reached.
  void Widget(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      Text(label->text(), [&](const QString& t) {
        // A label guesses its format by default; fixing it to plain text keeps a translation
        // containing markup from being rendered. An empty label keeps its format, since the setter
        // is not called for it.
        label->setTextFormat(Qt::PlainText);
        label->setText(t);
      });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      Text(button->text(), [&](const QString& t) { button->setText(t); });
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      Text(group->title(), [&](const QString& t) { group->setTitle(t); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      // Only the placeholder is translated; the edit's text is content and stays.
      Text(edit->placeholderText(), [&](const QString& t) { edit->setPlaceholderText(t); });
    } else if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
      Text(dock->windowTitle(), [&](const QString& t) { dock->setWindowTitle(t); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i)
        Text(tabs->tabText(i), [&](const QString& t) { tabs->setTabText(i, t); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      for (int i = 0; i < combo->count(); ++i)
        Text(combo->itemText(i), [&](const QString& t) { combo->setItemText(i, t); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      for (int i = 0; i < list->count(); ++i)
        Text(list->item(i)->text(), [&](const QString& t) { list->item(i)->setText(t); });
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      for (int column = 0; column < table->columnCount(); ++column)
        if (QTableWidgetItem* title = table->horizontalHeaderItem(column))
          Text(title->text(), [&](const QString& t) { title->setText(t); });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      TreeItem(tree->headerItem());
      for (int i = 0; i < tree->topLevelItemCount(); ++i) TreeItem(tree->topLevelItem(i));
    } else if (auto* view = qobject_cast<QTableView*>(widget)) {
      // A view may have no model yet. The headers belong to the model, and one that does not
      // accept setHeaderData keeps its own.
      if (QAbstractItemModel* model = view->model())
        for (int column = 0; column < model->columnCount(); ++column)
          Text(model->headerData(column, Qt::Horizontal).toString(), [&](const QString& t) {
            model->setHeaderData(column, Qt::Horizontal, t);
          });
    }
    // Done for every widget, whichever branch matched above, or none.
    Text(widget->toolTip(), [&](const QString& t) { widget->setToolTip(PlainToolTip(t)); });
  }

  void Action(QAction* action) {
    if (action->isSeparator()) return;
    QString text = action->text();
    // The lookup key has no mnemonic mark: "&Open" is sought as "Open". The action then takes the
    // translation as it comes, so the old mnemonic goes with the old text.
    text.remove(QLatin1Char('&'));
    Text(text, [&](const QString& t) { action->setText(t); });
  }

 private:
  // Translates all columns of the item and then, by recursion, everything below it. The header
  // goes through here too.
  void TreeItem(QTreeWidgetItem* item) {
    if (!item) return;
    for (int column = 0; column < item->columnCount(); ++column)
      Text(item->text(column), [&](const QString& t) { item->setText(column, t); });
    for (int i = 0; i < item->childCount(); ++i) TreeItem(item->child(i));
  }

  // Not owned; it must outlive this object.
  TranslationDictionary& dictionary_;
};

}  // namespace

void FormTranslate(QWidget* form, TranslationDictionary& dictionary) {
  if (!form) return;
  FormTranslator translator(dictionary);
  translator.Text(form->windowTitle(), [&](const QString& t) { form->setWindowTitle(t); });
  // Windows owned by the form (its dialogs) are translated when they are made, not again
  // with their owner: a translated text looked up once more would count as untranslated.
  const QWidget* window = form->window();
  // Its menus are part of it.
  auto inForm = [window](const QObject* object) {
    // Climbs from the object to the form's window and fails at the first other window on the way.
    // A button in a dialog owned by the form is no window itself, but its parent dialog is, so the
    // button is left out. A menu is a Popup, so the climb passes through it.
    for (; object && object != window; object = object->parent()) {
      // Null for parents that are not widgets; the climb just continues past them.
      const auto* widget = qobject_cast<const QWidget*>(object);
      if (widget && widget->isWindow() && widget->windowType() != Qt::Popup) return false;
    }
    return true;
  };
  // The search is recursive and does not include the form itself, which is why its title and tool
  // tip are handled separately.
  for (QObject* child : form->findChildren<QObject*>()) {
    if (!inForm(child)) continue;
    // Objects that are neither, such as layouts and timers, are passed over.
    if (auto* action = qobject_cast<QAction*>(child)) translator.Action(action);
    else if (auto* widget = qobject_cast<QWidget*>(child)) translator.Widget(widget);
  }
  translator.Text(form->toolTip(), [&](const QString& t) { form->setToolTip(PlainToolTip(t)); });
}

void FormTranslate(QWidget* form) {
  // With no dictionary installed the form keeps its texts.
  if (const auto dictionary = InstalledTranslationDictionary()) FormTranslate(form, *dictionary);
}

}  // namespace quintaro
