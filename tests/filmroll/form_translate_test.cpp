/*
 * Builds one window with many kinds of Qt widget, runs FormTranslate over it once and reads the
 * texts back. The dictionary ships a handful of entries, so each check can name the exact
 * translation it expects. Alongside the translated texts stand ones that must come through
 * unchanged: an empty label, what the user typed, an unknown word and a child dialog. The final
 * count looks at the dictionary instead of the window, to see what the pass collected there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "../services/dictionary_fixture.h"
#include "dialogs/form_translate.h"
#include "qt_application.h"

namespace quintaro {
namespace {

using namespace testing_support;

TEST(FormTranslate, TranslatesEveryTextOfAWindowAsPlainText) {
  Application();
  DictionaryFixture fixture;
  // Two of the translations hold HTML tags, so the checks can tell text shown literally from text
  // read as markup.
  fixture.Ship({Plain(1, "Settings", "Ustawienia"), Plain(1, "Cancel", "<b>Anuluj</b>"),
                Plain(1, "Open", "Otwórz"), Plain(1, "File", "Plik"), Plain(1, "Red", "Czerwony"),
                Plain(1, "Green", "Zielony"), Plain(1, "Name", "Nazwa"), Plain(1, "Node", "Węzeł"),
                Plain(1, "Close the window", "Zamknij <i>okno</i>"), Plain(1, "Search", "Szukaj")});
  auto dictionary = fixture.Open();
  // With Add, a text that has no entry becomes a row with an empty translation, which the count at
  // the end relies on.
  dictionary->SetNoTranslationAction(NoTranslationAction::Add);

  QWidget form;
  form.setWindowTitle("Settings");
  auto* layout = new QVBoxLayout(&form);
  auto* label = new QLabel("Cancel", &form);
  auto* empty = new QLabel(&form);
  auto* button = new QPushButton("Open", &form);
  button->setToolTip("Close the window");
  auto* menuBar = new QMenuBar(&form);
  // The ampersand marks the keyboard shortcut and is no part of the dictionary entry: "&File" has
  // to find "File" and comes out as "Plik", without a marker.
  QMenu* menu = menuBar->addMenu("&File");
  QAction* open = menu->addAction("&Open");
  menu->addSeparator();
  auto* combo = new QComboBox(&form);
  combo->addItems({"Red", "Green", ""});
  auto* list = new QListWidget(&form);
  list->addItems({"Green", "Unknown"});
  auto* table = new QTableWidget(1, 2, &form);
  table->setHorizontalHeaderLabels({"Name", "Red"});
  auto* tree = new QTreeWidget(&form);
  tree->setHeaderLabels({"Name"});
  auto* node = new QTreeWidgetItem(tree, QStringList{"Node"});
  new QTreeWidgetItem(node, QStringList{"Red"});
  auto* search = new QLineEdit(&form);
  search->setPlaceholderText("Search");
  search->setText("Open");  // the user's text is not ours to translate
  // A dialog the form owns was translated when it was made: it is left alone.
  auto* dialog = new QDialog(&form);
  // This text is already a translation and has no entry as a source text, so walking into the
  // dialog would add a second untranslated row.
  auto* translated = new QPushButton(QString::fromUtf8("Otwórz"), dialog);
  for (QWidget* w : std::initializer_list<QWidget*>{label, empty, button, combo, list, table, tree, search})
    layout->addWidget(w);

  FormTranslate(&form, *dictionary);

  EXPECT_EQ(form.windowTitle(), "Ustawienia");
  EXPECT_EQ(label->text(), "<b>Anuluj</b>");
  // A QLabel left on its automatic format would take the tags for markup and show bold text
  // without them.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_TRUE(empty->text().isEmpty());
  EXPECT_EQ(button->text(), QString::fromUtf8("Otwórz"));
  EXPECT_EQ(menu->title(), "Plik");
  EXPECT_EQ(open->text(), QString::fromUtf8("Otwórz"));
  EXPECT_EQ(combo->itemText(0), "Czerwony");
  EXPECT_EQ(combo->itemText(1), "Zielony");
  EXPECT_EQ(list->item(0)->text(), "Zielony");
  EXPECT_EQ(list->item(1)->text(), "Unknown");
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Nazwa");
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Czerwony");
  EXPECT_EQ(tree->headerItem()->text(0), "Nazwa");
  EXPECT_EQ(node->text(0), QString::fromUtf8("Węzeł"));
  // The child item shows that the walk goes below the top level of the tree.
  EXPECT_EQ(node->child(0)->text(0), "Czerwony");
  EXPECT_EQ(search->placeholderText(), "Szukaj");
  EXPECT_EQ(search->text(), "Open");
  EXPECT_EQ(translated->text(), QString::fromUtf8("Otwórz"));
  // A tool tip that looks like rich text is shown as the characters it holds.
  EXPECT_EQ(button->toolTip(), "<p style='white-space:pre'>Zamknij &lt;i&gt;okno&lt;/i&gt;</p>");
  // Only the unknown text was collected.
  const auto rows = dictionary->Rows(1);
  // The one row is "Unknown" from the list. The empty label and the empty combo box entry must add
  // none.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.translation.isEmpty(); }), 1);
}

}  // namespace
}  // namespace quintaro
