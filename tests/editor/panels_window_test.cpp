/*
 * Drives the main window's settings column as a user would and checks the layout, the panels'
 * state and the record built from it. Events are sent straight to the widgets; the panels keep the
 * control values in their own state, and ControlsToParams turns that into the window's
 * LomoProcessorParams. Tests that rely on focus call Activate first, and tests that start effects
 * pump the dispatcher until ThreadRunning is false. The last tests go over the texts: they must be
 * in the shipped dictionary and fit their place in every language.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "editor_window_fixture.h"
#include "desktop_tools.h"
#include "editor/controls/caption_fit_widget.h"
#include "editor/controls/parameter_edit_widget.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/controls/skin_check_box_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/window/main_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/atomic_file.h"
#include "services/dictionary_fixture.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/dictionary/dictionary_files.h"
#include "services/dictionary/keyboard_language.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int Slider(std::string_view name) { return *SliderIndex(name); }

// The main window with its settings column, a picture set directly as opening will leave it.
class PanelsWindow : public testing_support::EditorWindowTest {
 protected:
  TfrmMorvanePhotosMain& Create(std::shared_ptr<TranslationDictionary> dictionary = nullptr) {
    TEditorEnvironment environment = BaseEnvironment();
    if (dictionary) environment.dictionary = dictionary;
    return OpenWindow(std::move(environment));
  }

  TfrmMorvanePhotosMain& CreateWithPicture() {
    TfrmMorvanePhotosMain& window = Create();
    Bitmap picture(96, 64);
    // Fills the middle byte of each three-byte pixel with a slope. Its largest value is 95 + 2 *
    // 63 = 221, so nothing wraps in the byte.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) picture.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(x + 2 * y);
    // The file is written first and then named in the state, so work that reads it by that name
    // finds it. CanStartEffects is set by hand because no real opening runs here.
    SaveBitmapAsJpeg(picture, pictures_ / "a.jpg");
    window.State().sFileName = pictures_ / "a.jpg";
    window.State().CanStartEffects = true;
    window.Engines().LomoProcessor->SetResultImageHeight(32);
    return window;
  }

  // Shown and active, so the focus moves as on the screen.
  static void Activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
  }

  // A line edit inserts the event's text, not its key code, so the text has to be given for keys
  // that should type. Press and release have both been handled when Key returns.
  static void Key(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
  }

  // Sends one event at the widget's centre, by default a press with no release after it; another
  // type, such as a double click, can be given.
  static void Click(QWidget* target, QEvent::Type type = QEvent::MouseButtonPress) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
  static void ClickAndRelease(QWidget* target) {
    Click(target, QEvent::MouseButtonPress);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
  }

  // Serves the queued calls while it waits, since the end of a run comes through that queue.
  // Callers assert the result, because false means the window was still busy.
  bool PumpUntilIdle(TfrmMorvanePhotosMain& window) {
    return dispatcher_->PumpUntil([&] { return !window.State().ThreadRunning; });
  }

};

TEST_F(PanelsWindow, TheColumnStartsFoldedWithTheResetRecordAndHeadersShowTheirPanels) {
  TfrmMorvanePhotosMain& window = Create();
  EXPECT_EQ(window.State().ZeroParams, ZeroParams());
  EXPECT_EQ(window.State().LomoProcessorParams, ZeroParams());
  TParameterPanelsWidget& column = *window.SettingsPanels();
  EXPECT_EQ(column.objectName(), "pnlSettings");
  for (int p = 0; p < kColumnPanelCount; ++p) EXPECT_FALSE(column.ContentVisibility()[static_cast<std::size_t>(p)]);
  // With everything folded the headers stand one under the other, the first at 0.
  EXPECT_EQ(column.Header(pgColors)->y(), column.Header(pgBasics)->height() + kColumnPanelGap);

  // A click on the label shows the panel and pushes the headers below down; the fold
  // button hides it again.
  ClickAndRelease(column.HeaderLabel(pgBasics));
  EXPECT_TRUE(column.ContentVisibility()[pgBasics]);
  EXPECT_FALSE(column.Content(pgBasics)->isHidden());
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
  // added: content from 30 with height 100 has bottom 129, and the next header stands at 130 plus
  // the gap.
  EXPECT_EQ(column.Header(pgColors)->y(), column.Content(pgBasics)->geometry().bottom() + 1 + kColumnPanelGap);
  ClickAndRelease(column.Header(pgBasics)->findChild<QWidget*>(QStringLiteral("pnlBasicsFold")));
  EXPECT_FALSE(column.ContentVisibility()[pgBasics]);
  ClickAndRelease(column.Header(pgLayer));
  EXPECT_TRUE(column.ContentVisibility()[pgLayer]);
  // The scrolled page must be as high as the computed layout, or the lowest panels could not be
  // reached.
  EXPECT_EQ(column.PageScrollerHelper()->height(), column.Layout().total);

  // The header's label is light yellow under the mouse.
  QLabel* label = column.HeaderLabel(pgNoise);
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(label, &enter);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 185));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(label, &leave);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));

  // The labels the panels fill: "Off" for no dirt picture, the flash positions, "None".
  EXPECT_EQ(column.findChild<QLabel*>("lblScratchType")->text(), "Off");
  EXPECT_EQ(column.findChild<QLabel*>("lblBlueFlashPosition")->text(), "1");
  EXPECT_EQ(column.findChild<QLabel*>("lblDesaturationType")->text(), "None");
}

TEST_F(PanelsWindow, AnUnfoldedMetadataPanelFitsTheColumnWithTheTemplatesHeaderBelowIt) {
  TfrmMorvanePhotosMain& window = Create();
  Activate(window);  // the column takes the window's height
  TParameterPanelsWidget& column = *window.SettingsPanels();
  // Maps the widget's lower edge into the column's coordinates, so that a widget nested deep in
  // the column is compared with the height that can be seen.
  const auto inView = [&](const QWidget* widget) {
    const QPoint bottom = widget->mapTo(&column, QPoint(0, widget->height()));
    return bottom.y() <= column.height();
  };
  ClickAndRelease(column.HeaderLabel(kMetadataPanel));
  ASSERT_TRUE(column.ContentVisibility()[kMetadataPanel]);
  EXPECT_TRUE(inView(column.Content(kMetadataPanel)));
  EXPECT_TRUE(inView(column.Header(kTemplatesPanel)));
}

TEST_F(PanelsWindow, TheWidgetsShowTheStateAndForwardWhatTheUserDoes) {
  TfrmMorvanePhotosMain& window = Create();
  TParameterPanelsWidget& column = *window.SettingsPanels();
  TLomoProcessorParamsV2 record = ZeroParams();
  record.Contrast = -100;
  record.ApplyLayer = 1;
  record.LayerParams.LayerBlendMode = ielScreen;
  record.LayerParams.LayerBaseImageSource = lisFinal;
  record.ScratchesDustDirtIndex = 12;
  record.DesaturationType = dtContrast;
  record.PopupColors = 1u << pclGreen;
  record.ApplyQuatro = 1;
  // ParamsToControls reads the record from the window's state, so it must be there before the
  // call.
  window.State().LomoProcessorParams = record;
  window.ParamsToControls();
  EXPECT_EQ(column.Slider(Slider("gbrContrast"))->Value(), -100);
  // The box shows its own scale, not the slider's value: -100 reads as -50 here, 96 reads as 50
  // for Glow, and -50 typed for Tint sets its slider to -90.
  EXPECT_EQ(column.EditBox(Slider("gbrContrast"))->text(), "-50");
  EXPECT_EQ(column.findChild<QComboBox*>("cbbLayerBlendType")->currentText(), "Screen");
  EXPECT_TRUE(column.findChild<QRadioButton*>("rbFinalImage")->isChecked());
  EXPECT_EQ(column.findChild<QLabel*>("lblScratchType")->text(), "12");
  EXPECT_EQ(column.findChild<QLabel*>("lblDesaturationType")->text(), "Contrast");
  EXPECT_TRUE(column.findChild<TSkinCheckBox*>("chkQuatro")->isChecked());

  // A drag, a typed value, a double click, a check box and a switch reach the state.
  TSkinSlider* glow = column.Slider(Slider("gbrGlow"));
  glow->SetValue(96);
  EXPECT_EQ(window.Panels().SliderValue(Slider("gbrGlow")), 96);
  EXPECT_EQ(column.EditBox(Slider("gbrGlow"))->text(), "50");
  TParameterEdit* tint = column.EditBox(Slider("gbrTint"));
  // setText does not count as typing for Qt, so the signal for an edit by the user is emitted by
  // hand.
  tint->setText("-50");
  emit tint->textEdited("-50");
  EXPECT_EQ(column.Slider(Slider("gbrTint"))->Value(), -90);
  Click(glow, QEvent::MouseButtonDblClick);
  EXPECT_EQ(glow->Value(), 0);
  column.findChild<TSkinCheckBox*>("chkFilm")->click();
  // The switches start on, so this click turns Colors off and keeps the green popup poured in
  // above out of the record. Tint does not hang on that switch and stays.
  column.findChild<TSkinSwitch*>("chkColors")->click();
  window.ControlsToParams();
  EXPECT_TRUE(window.State().LomoProcessorParams.ApplyFilm);
  EXPECT_EQ(window.State().LomoProcessorParams.PopupColors, 0);  // Colors switched off
  EXPECT_EQ(window.State().LomoProcessorParams.Tint, -90);

  // The dirt menu: "Scratches" - "8".
  QMenu* scratches = nullptr;
  for (QAction* entry : column.ScratchesMenu()->actions())
    if (entry->text() == "Scratches") scratches = entry->menu();
  ASSERT_NE(scratches, nullptr);
  for (QAction* entry : scratches->actions())
    if (entry->data().toInt() == 8) entry->trigger();
  EXPECT_EQ(window.Panels().State().ScratchTypeIndex, 8);
  EXPECT_EQ(column.findChild<QLabel*>("lblScratchType")->text(), "8");
  // Its "Random" entries draw from the window's generator, seeded from the clock.
  for (QAction* entry : scratches->actions())
    if (entry->text() == "Random") entry->trigger();
  // The Random entry of the Scratches menu picks from that menu's own range, 1 to 8, not from all
  // 50.
  EXPECT_GE(window.Panels().State().ScratchTypeIndex, 1);
  EXPECT_LE(window.Panels().State().ScratchTypeIndex, 8);
}

TEST_F(PanelsWindow, AFocusedEditBoxKeepsDigitsAndTabAndEnterLeavesItOnTheLastShownPanel) {
  TfrmMorvanePhotosMain& window = Create();
  // Two of the actions typing suspends.
  QAction* preset3 = window.Action("actUsePreset3");
  QAction* crop = window.Action("actCrop");
  ASSERT_NE(crop, nullptr);
  TParameterPanelsWidget& column = *window.SettingsPanels();
  // The order counts: the panel shown last, here the effects one, holds the slider that gets the
  // focus when Enter leaves the box.
  window.Action("actShowColors")->trigger();
  window.Action("actShowMorvaneEffects")->trigger();
  Activate(window);

  TParameterEdit* box = column.EditBox(Slider("gbrLightsHue"));
  // While an edit box has the focus, actions such as the presets and the crop are disabled, so
  // that a typed digit reaches the box and does not start a preset. They come back as soon as the
  // focus leaves.
  box->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(box->hasFocus());
  EXPECT_TRUE(window.Panels().EditFieldFocused());
  EXPECT_FALSE(preset3->isEnabled());
  EXPECT_FALSE(crop->isEnabled());
  box->selectAll();
  Key(box, Qt::Key_3, "3");
  Key(box, Qt::Key_X, "x");  // a letter that is no shortcut (A would pick a tone and end the edit)
  // The box keeps Tab to itself: no character goes in and the focus does not move on.
  Key(box, Qt::Key_Tab, "\t");
  EXPECT_EQ(box->text(), "3");
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(window.Panels().SliderValue(Slider("gbrLightsHue")), 3);

  Key(box, Qt::Key_Return, "\r");
  EXPECT_TRUE(column.Slider(Slider("gbrRedFlashAlpha"))->hasFocus());
  EXPECT_FALSE(window.Panels().EditFieldFocused());
  EXPECT_TRUE(preset3->isEnabled());
  EXPECT_TRUE(crop->isEnabled());

  // Any action ends the edit first: the box takes its integer (a lone minus becomes 0).
  box->setFocus(Qt::MouseFocusReason);
  box->setText("-");
  emit box->textEdited("-");
  window.Action("actResetBasics")->trigger();
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(box->text(), "0");
  EXPECT_EQ(window.Panels().SliderValue(Slider("gbrLightsHue")), 0);

  // The geometry boxes share the focus handling and keep their text.
  auto* rotation = column.findChild<TParameterEdit*>("edtRotationAngle");
  rotation->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(crop->isEnabled());
  // Enter leaves "0.00" as it is, while the slider boxes turn their text into an integer.
  Key(rotation, Qt::Key_Return, "\r");
  EXPECT_EQ(rotation->text(), "0.00");
  EXPECT_TRUE(crop->isEnabled());
}

TEST_F(PanelsWindow, ResetLeavesTheCurvesAloneAndOtherwiseResetsEveryGroup) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  window.Panels().SliderMoved(Slider("gbrBrightness"), 50);
  window.Panels().SwitchClicked(pgBasics, false);
  window.ControlsToParams();
  // While the mouse is over the curves, the reset command leaves the sliders alone, so the
  // brightness is still 50.
  window.State().MouseOverCurves = true;
  window.Action("actReset")->trigger();
  EXPECT_EQ(window.Panels().SliderValue(Slider("gbrBrightness")), 50);
  window.State().MouseOverCurves = false;
  window.Action("actReset")->trigger();
  EXPECT_EQ(window.Panels().SliderValue(Slider("gbrBrightness")), 0);
  EXPECT_FALSE(window.Panels().State().Switches[pgBasics]);  // no reset touches the switches
  EXPECT_EQ(window.State().LomoProcessorParams, ZeroParams());
  EXPECT_EQ(window.Action("actReset")->shortcut(), QKeySequence(Qt::Key_R));
}

TEST_F(PanelsWindow, RandomEffectsAreRepeatableForOneClockAndKeepOnlyWhatTheControlsShow) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  EXPECT_EQ(window.Action("actApplyRandomEffects")->shortcut(), QKeySequence(Qt::Key_F5));
  std::set<std::vector<std::uint8_t>> distinct;
  // Each start time is run twice and must give the same record byte for byte. Over the six start
  // times at least two records must differ, which shows that the draw follows the clock.
  for (int start : {1, 2, 3, 4, 5, 6}) {
    std::vector<std::uint8_t> first;
    for (int again = 0; again < 2; ++again) {
      // The clock is set anew in both rounds, because time that passed during the first could
      // change the draw.
      clock_.Set(testing_support::ManualClock::time_point(std::chrono::milliseconds(start * 7919)));
      window.Panels().SliderMoved(Slider("gbrGlow"), 77);  // reset by the command
      window.Action("actApplyRandomEffects")->trigger();
      const TLomoProcessorParamsV2& record = window.State().LomoProcessorParams;
      // The command's record must be one the controls can build themselves; TopCrop, which has no
      // control, therefore ends at 0.
      EXPECT_EQ(record, window.Panels().ControlsToParams());
      EXPECT_EQ(record.TopCrop, 0);
      EXPECT_FALSE(record.ApplyPolaroid);
      const auto bytes = RecordBytes(record);
      if (again == 0) first.assign(bytes.begin(), bytes.end());
      else EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), first) << start;
      // The effects run must end before the next round triggers the command again.
      ASSERT_TRUE(PumpUntilIdle(window));
    }
    distinct.insert(first);
  }
  EXPECT_GT(distinct.size(), 1u);
  EXPECT_EQ(window.Engines().LomoProcessor->GetImageSimplification(), 1);
}

TEST_F(PanelsWindow, RandomEffectsWaitForTheRunInProgress) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  // Makes each sleep on the manual clock last a real 20 ms, which gives the effects thread time to
  // finish while the command waits.
  clock_.SetOnSleep([](std::chrono::milliseconds) { std::this_thread::sleep_for(20ms); });
  window.Preview().StartEffectsNow();
  ASSERT_TRUE(window.State().ThreadRunning);
  // Triggered while the run above is still going, so the command has to wait for its end before it
  // uses the engine itself.
  window.Action("actApplyRandomEffects")->trigger();
  EXPECT_EQ(window.State().LomoProcessorParams, window.Panels().ControlsToParams());
  // Idle first: the pictures fitted ahead log from their own thread (this build has no
  // effects pictures beside the tests, so a drawn one is logged missing).
  ASSERT_TRUE(PumpUntilIdle(window));
  // The run ended (through the queue the wait served) before the engine was used here.
  for (const std::string& line : log_) EXPECT_EQ(line.find("still in progress"), std::string::npos) << line;
}

TEST_F(PanelsWindow, CtrlF5PicksADirtPictureFromTheClock) {
  TfrmMorvanePhotosMain& window = Create();
  QAction* random = window.Action("actRandomLightsDirtAndScratches");
  EXPECT_EQ(random->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
  clock_.Advance(123456ms);
  random->trigger();
  const int first = window.Panels().State().ScratchTypeIndex;
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 50);
  // The clock has not been moved since the first pick, so the same picture must be drawn again.
  // The reset in between makes sure the number was really set anew and not just left over.
  window.Panels().ResetScratchType();
  random->trigger();
  EXPECT_EQ(window.Panels().State().ScratchTypeIndex, first);
}

// The panels are built from the control table: every parameter slider sits in its group's
// panel, the group's sliders top down in table order, a section's caption right above its
// first row, the popup shapes between their caption and their slider, the film effects'
// switches two to a row.
TEST_F(PanelsWindow, SlidersAndFilmSwitchesSitInTheirPanelsInTableOrder) {
  TfrmMorvanePhotosMain& window = Create();
  TParameterPanelsWidget& column = *window.SettingsPanels();
  // Holds the top of the last slider seen in each group; -1 lets the first one stand at 0.
  std::array<int, kPanelGroupCount> lastTop;
  lastTop.fill(-1);
  for (int i = 0; i < kParameterSliderCount; ++i) {
    const TSliderRow& row = kSliders[static_cast<std::size_t>(i)];
    // A string_view need not end in a zero byte, so its length is passed along.
    const QString name = QString::fromUtf8(row.name.data(), static_cast<int>(row.name.size()));
    const auto* slider = column.findChild<TSkinSlider*>(name);
    ASSERT_NE(slider, nullptr) << row.name;
    const auto group = static_cast<std::size_t>(*row.group);
    EXPECT_EQ(slider->parentWidget(), column.Content(*row.group)) << row.name;
    EXPECT_GT(slider->y(), lastTop[group]) << row.name;
    EXPECT_LE(slider->geometry().bottom(), column.Content(*row.group)->height()) << row.name;
    lastTop[group] = slider->y();
    if (row.section.empty()) continue;
    const QString section = QString::fromUtf8(row.section.data(), static_cast<int>(row.section.size()));
    const QLabel* caption = nullptr;
    for (const QLabel* label : column.Content(*row.group)->findChildren<QLabel*>())
      if (label->text() == section) caption = label;
    ASSERT_NE(caption, nullptr) << row.section;
    // bottom() is the caption's last row, so a slider right below it has a gap of 1. The wider
    // limit of 40 leaves room for the popup shapes between caption and slider.
    const int gap = slider->y() - caption->geometry().bottom();
    EXPECT_TRUE(gap > 0 && gap < (row.withPopupColors ? 40 : 12)) << row.section << " " << gap;
  }
  const auto* surrounding = column.findChild<TSkinSlider*>("gbrSurroundingSaturation");
  for (const TPopupShapeRow& shape : kPopupShapes) {
    const auto* widget = column.findChild<QWidget*>(QString::fromUtf8(shape.name.data(), shape.name.size()));
    ASSERT_NE(widget, nullptr);
    // Each shape ends above the slider and starts less than 30 pixels over it.
    EXPECT_LT(widget->geometry().bottom(), surrounding->y());
    EXPECT_GT(widget->y(), surrounding->y() - 30);
  }
  // The film effects' switches two to a row in table order, below the last slider row.
  std::vector<const QWidget*> paired;
  for (const TCheckRow& check : kChecks)
    if (check.place == cpTwoToARow)
      paired.push_back(column.findChild<QWidget*>(QString::fromUtf8(check.name.data(), check.name.size())));
  // Entries 0 and 1 share the first row, 2 and 3 the next: an odd one stands right of its
  // neighbour at the same height, an even one starts a lower row at the first one's x.
  for (std::size_t i = 0; i < paired.size(); ++i) {
    ASSERT_NE(paired[i], nullptr);
    EXPECT_EQ(paired[i]->parentWidget(), column.Content(pgLomoEffects));
    EXPECT_GT(paired[i]->y(), lastTop[pgLomoEffects]);
    if (i % 2 == 1) {
      EXPECT_EQ(paired[i]->y(), paired[i - 1]->y());
      EXPECT_GT(paired[i]->x(), paired[i - 1]->x());
    } else if (i > 0) {
      EXPECT_GT(paired[i]->y(), paired[i - 1]->y());
      EXPECT_EQ(paired[i]->x(), paired[0]->x());
    }
  }
}

// Every text the column shows is an original of the shipped dictionary, translated.
TEST_F(PanelsWindow, EveryTextOfTheColumnIsInTheShippedDictionary) {
  const std::set<QString> translated = testing_support::ShippedTranslatedOriginals();
  TfrmMorvanePhotosMain& window = Create();
  QWidget* column = window.SettingsPanels();
  std::set<QString> texts;
  for (const QLabel* label : column->findChildren<QLabel*>()) texts.insert(label->text());
  for (const QAbstractButton* button : column->findChildren<QAbstractButton*>()) texts.insert(button->text());
  for (const QWidget* widget : column->findChildren<QWidget*>()) texts.insert(widget->toolTip());
  for (const QAction* action : column->findChildren<QAction*>()) texts.insert(action->text());
  const QComboBox* blend = column->findChild<QComboBox*>("cbbLayerBlendType");
  for (int i = 0; i < blend->count(); ++i) texts.insert(blend->itemText(i));
  // The desaturation label shows one style at a time, so the names are taken from the table
  // instead; the combo box's items are likewise read one by one.
  for (const TDesaturationRow& row : kDesaturationTypes) texts.insert(QString::fromUtf8(row.name.data(), row.name.size()));
  for (const char* action : {"actReset", "actApplyRandomEffects", "actRandomLightsDirtAndScratches"}) {
    texts.insert(window.Action(action)->toolTip());
    texts.insert(window.Action(action)->text());
  }
  bool numberOnly = false;
  for (const QString& text : texts) {
    const QString trimmed = text.trimmed();
    trimmed.toInt(&numberOnly);
    const bool hasLetter = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
    if (trimmed.isEmpty() || numberOnly || !hasLetter || trimmed == "Off") continue;  // numbers and glyphs
    EXPECT_TRUE(translated.count(trimmed)) << "no translation for \"" << trimmed.toStdString() << "\"";
  }
}

}  // namespace
}  // namespace quintaro

namespace quintaro {
namespace {

// Every caption of the column in every language of the shipped dictionary: its text fits
// the room it has, on the row of its control.
TEST_F(PanelsWindow, EveryCaptionOfEveryLanguageFitsItsRoom) {
  // The second folder is one under the test's home, so no dictionary of the user's own adds
  // languages or texts.
  const DictionaryFolders folders{QUINTARO_BIN_DIR, home_.path() / "no user dictionary"};
  const auto keyboard = std::make_shared<SystemKeyboardLanguages>();
  // This dictionary just serves to list the languages. The loop makes a new one for each of them
  // and sets its language before the window is built.
  const std::vector<LanguageRow> languages = TranslationDictionary(QStringLiteral("Quintaro"), folders, keyboard).Languages();
  ASSERT_GE(languages.size(), 2u);
  for (const LanguageRow& language : languages) {
    auto dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Quintaro"), folders, keyboard);
    dictionary->SetLanguageID(language.languageId);
    TfrmMorvanePhotosMain& window = Create(dictionary);
    Activate(window);
    TParameterPanelsWidget& column = *window.SettingsPanels();
    // ToggleColumnPanel would fold a panel that is already open, so only the closed ones are
    // toggled.
    for (int panel = 0; panel < kColumnPanelCount; ++panel)
      if (!column.ContentVisibility()[static_cast<std::size_t>(panel)]) column.ToggleColumnPanel(panel);
    QCoreApplication::processEvents();
    int captions = 0;
    for (QWidget* caption : column.findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(caption) && !qobject_cast<TSkinCheckBox*>(caption)) continue;
      // Captions that need no room are left out, so they do not raise the count checked below.
      if (CaptionNeed(caption) == 0) continue;
      ++captions;
      EXPECT_LE(CaptionNeed(caption), CaptionRoom(caption))
          << language.language.toStdString() << ": " << caption->objectName().toStdString() << " \""
          << (qobject_cast<QLabel*>(caption) ? qobject_cast<QLabel*>(caption)->text()
                                             : qobject_cast<TSkinCheckBox*>(caption)->text())
                 .toStdString()
          << "\"";
    }
    // Guards the loop itself: if the search found no captions, the width checks in it would pass
    // without testing anything.
    EXPECT_GT(captions, 100) << language.language.toStdString();
    // A long caption stays on its slider's row and leaves the slider its least width.
    for (std::string_view name : {"gbrChromaticNoiseReduction", "gbrOrangeFlashAlpha", "gbrLightsSaturation"}) {
      const QWidget* slider = column.Slider(*SliderIndex(name));
      EXPECT_GE(slider->width(), kMinimumSliderWidth) << name;
      // Looks 6 pixels left of the slider, at its middle height; a label there means the caption
      // still stands on that row and reaches up to the slider.
      const QWidget* caption = slider->parentWidget()->childAt(slider->x() - 6, slider->geometry().center().y());
      EXPECT_TRUE(qobject_cast<const QLabel*>(caption)) << language.language.toStdString() << " " << name;
    }
  }
}

}  // namespace
}  // namespace quintaro
