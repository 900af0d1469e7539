/*
 * Drives the templates list of the real main window with synthetic mouse events and menu actions,
 * and checks the working record, the undo history and the log. SetUp writes the template files,
 * then each test calls Create, which opens the window and finds the list that the mouse helpers
 * need. Hovering shows a template for a while, leaving the list takes it back, and using a
 * template makes the change last as one undo step.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "editor_window_fixture.h"
#include "desktop_tools.h"
#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/window/main_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/files/file_operations.h"
#include "services/templates/template_store.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// The main window with two templates in its folder and a picture set as the opening leaves it.
class TemplatesWindow : public testing_support::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    const fs::path folder = TFileOperations::GetTemplatesDirectory();
    fs::create_directories(folder);
    TLomoProcessorParamsV2 record = ZeroParams();
    record.Contrast = 55;
    WriteTemplateFile(folder / "Contrasty", record);
    // Contrast goes back to zero so that "Bright" differs from the zero record in Brightness
    // alone. The test that adds settings relies on this to see its own Contrast kept.
    record.Contrast = 0;
    record.Brightness = 30;
    WriteTemplateFile(folder / "Bright", record);
    std::ofstream(folder / "Empty");  // listed, never applied
  }
  // Call it before any mouse helper, since list_ is null until then. The picture's state is set by
  // hand instead of running the open command, and the undo history is started from the current
  // record, so tests can compare entry counts from a known start.
  TfrmMorvanePhotosMain& Create() {
    TfrmMorvanePhotosMain& window = OpenWindow(BaseEnvironment());
    SaveBitmapAsJpeg(Bitmap(48, 32), pictures_ / "a.jpg");
    window.State().sFileName = pictures_ / "a.jpg";
    window.State().CanStartEffects = true;
    window.Engines().LomoProcessor->SetResultImageHeight(16);
    window.UndoHistory().StartNew(window.State().LomoProcessorParams);
    list_ = window.findChild<QListWidget*>(QStringLiteral("flbTemplates"));
    return window;
  }

  // Gives a point in viewport coordinates, which is what Move expects. An unknown name gives (-1,
  // -1), a point outside every row.
  QPoint RowCentre(const QString& name) const {
    const QList<QListWidgetItem*> found = list_->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? QPoint(-1, -1) : list_->visualItemRect(found.front()).center();
  }
  // Enter and Leave go to the list itself, while Move goes to its viewport, where a scroll area
  // gets its mouse moves. sendEvent delivers before it returns, so the results can be checked on
  // the next line.
  void Enter() {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(list_, &event);
  }
  void Leave() {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(list_, &event);
  }
  // No button is held, so the move is a hover and not a drag. The Ctrl key is given through the
  // modifiers.
  void Move(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(list_->viewport()->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(list_->viewport(), &event);
  }
  int Contrast() const { return window_->State().LomoProcessorParams.Contrast; }

  QListWidget* list_ = nullptr;
};

TEST_F(TemplatesWindow, TheTemplatesPanelListsTheFolderAndItsMenuHoldsTheCommands) {
  TfrmMorvanePhotosMain& window = Create();
  ASSERT_NE(list_, nullptr);
  EXPECT_TRUE(window.SettingsPanels()->Content(kTemplatesPanel)->isAncestorOf(list_));
  QStringList names;
  for (int i = 0; i < list_->count(); ++i) names << list_->item(i)->text();
  EXPECT_EQ(names, (QStringList{"Bright", "Contrasty", "Empty"}));

  const auto* menu = window.findChild<QMenu*>(QStringLiteral("pmTemplatesActions"));
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  // Separators are written as "-" so that one comparison checks the grouping as well as the order.
  for (const QAction* action : menu->actions()) entries << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(entries, (QStringList{"Add template", "Delete template", "Rename template",
                                  "Update template with current settings", "-", "Use template",
                                  "Add settings from template", "-", "Import template", "Export template",
                                  "Share template"}));
  EXPECT_EQ(window.Action("actAddTemplate")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
}

TEST_F(TemplatesWindow, HoverPreviewsOnlyWithCtrlOrLivePreviewAndLeavingRestores) {
  TfrmMorvanePhotosMain& window = Create();
  window.Settings().SetTemplateLivePreview(false);
  const std::size_t entries = window.UndoHistory().Entries().size();
  const int before = Contrast();

  Enter();
  Move(RowCentre("Contrasty"));
  EXPECT_EQ(Contrast(), before);
  Move(RowCentre("Contrasty"), Qt::ControlModifier);
  EXPECT_EQ(Contrast(), 55);
  // The preview must reach the controls too, not just the record.
  EXPECT_EQ(window.Panels().State().Sliders[static_cast<std::size_t>(*SliderIndex("gbrContrast"))], 55);
  ASSERT_NE(list_->currentItem(), nullptr);
  EXPECT_EQ(list_->currentItem()->text(), "Contrasty");
  // The undo timer would take nothing meanwhile.
  window.State().ParamsToSaveToUndoHistory = window.State().LomoProcessorParams;
  // Calls the timer's handler directly instead of waiting for it. The previewed record was just
  // offered for saving, so an unchanged entry count after Leave shows that a preview never becomes
  // an undo step.
  window.UndoHistory().tmrSavingParamsToUndoHistoryTimer();
  Leave();
  EXPECT_EQ(Contrast(), before);
  EXPECT_EQ(window.UndoHistory().Entries().size(), entries);

  window.Settings().SetTemplateLivePreview(true);
  Enter();
  Move(RowCentre("Bright"));
  EXPECT_EQ(window.State().LomoProcessorParams.Brightness, 30);
  Move(RowCentre("Empty"));  // cannot be applied: the preview stays, logged once per visit
  // One pixel further is still the same row, so the failed template must not be logged a second
  // time; the count below expects exactly one line.
  Move(RowCentre("Empty") + QPoint(1, 0));
  EXPECT_EQ(window.State().LomoProcessorParams.Brightness, 30);
  Leave();
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(), [](const std::string& l) { return l.find("Empty") != l.npos; }),
            1);
}

TEST_F(TemplatesWindow, UseTemplateIsOneUndoStepAndUndoReturnsToTheEarlierRecord) {
  TfrmMorvanePhotosMain& window = Create();
  window.Settings().SetTemplateLivePreview(true);
  const std::size_t entries = window.UndoHistory().Entries().size();
  const int before = Contrast();
  Enter();
  Move(RowCentre("Contrasty"));
  ASSERT_TRUE(window.findChild<QAction*>(QStringLiteral("actUseTemplate")));
  // The hover already shows Contrast 55, so using the template changes no visible value, yet it
  // must still add exactly one undo entry.
  window.Action("actUseTemplate")->trigger();
  EXPECT_EQ(Contrast(), 55);
  EXPECT_EQ(window.UndoHistory().Entries().size(), entries + 1);
  Leave();  // the used template stays
  EXPECT_EQ(Contrast(), 55);

  // Undone while the mouse is over the list: leaving it keeps the undone record.
  Enter();
  window.Action("actUndo")->trigger();
  // Undo must go back to the record from before the hover, not to the previewed one.
  EXPECT_EQ(Contrast(), before);
  Leave();
  EXPECT_EQ(Contrast(), before);
}

TEST_F(TemplatesWindow, UsingWithoutASelectionOrABrokenTemplateChangesNothingAndIsLogged) {
  TfrmMorvanePhotosMain& window = Create();
  const TLomoProcessorParamsV2 before = window.State().LomoProcessorParams;
  // These two commands run with nothing selected, and each must log that the file doesn't exist,
  // hence the count of at least 2 below. Selecting "Empty" afterwards reaches the other failure, a
  // file that exists but holds no record.
  window.Action("actUseTemplate")->trigger();
  window.Action("actAddSettingsFromTemplate")->trigger();
  list_->setCurrentItem(list_->findItems("Empty", Qt::MatchExactly).front());
  window.Action("actUseTemplate")->trigger();
  // Compares the whole record, so a partly applied template would be noticed as well.
  EXPECT_EQ(window.State().LomoProcessorParams, before);
  EXPECT_GE(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& l) { return l.find("Template file doesn't exist.") != l.npos; }),
            2);
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                          [](const std::string& l) { return l.find("Not a template file.") != l.npos; }));
}

TEST_F(TemplatesWindow, AddSettingsAddsToTheRecordKeptOnEnteringTheList) {
  TfrmMorvanePhotosMain& window = Create();
  window.Settings().SetTemplateLivePreview(true);
  window.State().LomoProcessorParams.Contrast = 12;
  window.ParamsToControls();
  Enter();
  Move(RowCentre("Bright"));
  // The hover has put Bright's record in the state, but the addition must start from the record
  // kept on entering. That gives Brightness 30 and Contrast 12; adding to the preview instead
  // would double the Brightness to 60 and lose the 12.
  window.Action("actAddSettingsFromTemplate")->trigger();
  EXPECT_EQ(window.State().LomoProcessorParams.Brightness, 30);
  EXPECT_EQ(Contrast(), 12);
}

}  // namespace
}  // namespace quintaro
