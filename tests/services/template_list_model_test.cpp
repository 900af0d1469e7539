/*
 * Checks what the template list does to the working record as the mouse enters, moves, clicks and
 * leaves, and when a template is used for good. The model reads templates from a real store in a
 * temporary folder and acts on a fake window, which keeps the record and notes refreshes, undo
 * steps and log lines. What leaving restores is the common thread: previews and clicks are taken
 * back, while used or added templates and slider changes stay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "services/templates/template_list_model.h"
#include "services/templates/template_store.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using testing_support::TempFolder;

// The contrast tells records apart: 5 is the window's start, 40 the template "Strong".
TLomoProcessorParamsV2 RecordWithContrast(int contrast) {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Contrast = contrast;
  return r;
}

// The window as the list sees it: its record, the last refresh asked for, its undo steps.
class FakeWindow : public TTemplateListHost {
 public:
  TLomoProcessorParamsV2 WorkingRecord() const override { return record; }
  void ShowRecord(const TLomoProcessorParamsV2& r) override { record = r; }
  void SelectTemplate(const std::string& name) override { selected = name; }
  void SetListFocus(bool focused) override { listFocused = focused; }
  void ScheduleEffectsRefresh(int ms) override { refreshes.push_back(ms); }
  // A step is kept only while no preview shows, so the model has to end its preview before it asks
  // for one. The step holds the record as it is at that moment. model must be set before this is
  // called.
  void PushToUndoHistory() override {
    if (!model->DoingPreview()) undo.push_back(record);
  }
  // Covers just the two fields these tests use and takes zero as the default: adding contrast 0
  // and saturation 30 to contrast 40 gives 40 and 30.
  TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& base,
                                               const TLomoProcessorParamsV2& adding) override {
    TLomoProcessorParamsV2 r = base;
    if (adding.Contrast != 0) r.Contrast = adding.Contrast;
    if (adding.Saturation != 0) r.Saturation = adding.Saturation;
    return r;
  }
  bool TemplateLivePreview() const override { return livePreview; }
  bool SettingsMouseChangeAllowed() const override { return slidersByMouse; }
  void Log(const std::string& line) override { log.push_back(line); }

  TTemplateListModel* model = nullptr;
  TLomoProcessorParamsV2 record = RecordWithContrast(5);
  std::string selected;
  bool listFocused = false;
  std::vector<int> refreshes;
  std::vector<TLomoProcessorParamsV2> undo;
  bool livePreview = false;
  bool slidersByMouse = false;
  std::vector<std::string> log;
};

// The model is built from the store and the window, so it is declared after both; the window's
// pointer back to it is set in the constructor body, when all members exist.
class TemplateList : public ::testing::Test {
 protected:
  TemplateList() {
    store_.AddTemplate("Strong", RecordWithContrast(40));
    TLomoProcessorParamsV2 vivid = NeutralParams();
    vivid.Saturation = 30;
    store_.AddTemplate("Vivid", vivid);
    // An empty file holds no record, so this template has a name in the folder but fails to load.
    WriteFileAtomically(folder_.path() / "Broken", "");
    window_.model = &model_;
  }
  TempFolder folder_;
  TTemplateStore store_{folder_.path()};
  FakeWindow window_;
  TTemplateListModel model_{store_, window_};
};

TEST_F(TemplateList, HoverPreviewsOnlyWithLivePreviewOrCtrlAndLeavingRestores) {
  model_.MouseEnter();
  EXPECT_TRUE(window_.listFocused);
  model_.MouseMove("Strong", false);
  EXPECT_EQ(window_.record.Contrast, 5);  // live preview off, no Ctrl: nothing
  EXPECT_TRUE(window_.selected.empty());
  EXPECT_TRUE(window_.refreshes.empty());

  model_.MouseMove("Strong", true);
  EXPECT_EQ(window_.record.Contrast, 40);
  EXPECT_EQ(window_.selected, "Strong");
  EXPECT_TRUE(model_.DoingPreview());
  EXPECT_EQ(window_.refreshes, std::vector<int>{kTemplateRefreshDelayMs});
  model_.MouseMove(std::nullopt, true);  // the empty part of the list
  EXPECT_EQ(window_.record.Contrast, 40);

  model_.MouseLeave();
  EXPECT_EQ(window_.record, RecordWithContrast(5));
  EXPECT_FALSE(model_.DoingPreview());
  EXPECT_FALSE(window_.listFocused);
  // One refresh for the preview and one for the restored record; the move over the empty part
  // asked for none.
  EXPECT_EQ(window_.refreshes.size(), 2u);
  EXPECT_TRUE(window_.undo.empty());
}

TEST_F(TemplateList, LivePreviewFollowsTheMouseAndLogsABrokenTemplateOncePerVisit) {
  window_.livePreview = true;
  model_.MouseEnter();
  model_.MouseMove("Vivid", false);
  EXPECT_EQ(window_.record.Saturation, 30);
  model_.MouseMove("Strong", false);
  EXPECT_EQ(window_.record.Contrast, 40);
  // The saturation from "Vivid" is gone, so a preview replaces the whole record and does not build
  // on the one before.
  EXPECT_EQ(window_.record.Saturation, 0);
  // Hovering sends many moves over the same row, and five of them must log just one line. A new
  // visit may log again.
  for (int i = 0; i < 5; ++i) model_.MouseMove("Broken", false);
  EXPECT_EQ(window_.record.Contrast, 40);  // unchanged by the broken one
  EXPECT_EQ(window_.log.size(), 1u);
  model_.MouseLeave();
  model_.MouseEnter();
  model_.MouseMove("Broken", false);
  EXPECT_EQ(window_.log.size(), 2u);
  model_.MouseLeave();
  // Still the record from before the visit, not one of the previews in between.
  EXPECT_EQ(window_.record, RecordWithContrast(5));
  EXPECT_TRUE(window_.undo.empty());
}

// Without live preview a click needs Ctrl, the second argument. It applies the template outside
// preview mode and makes no undo step. A template that cannot be read throws here, whereas
// hovering over it only logs.
TEST_F(TemplateList, ClickAppliesWithoutUndoAndLeavingTakesItBack) {
  model_.MouseEnter();
  model_.Click("Strong", false);
  EXPECT_EQ(window_.record.Contrast, 5);
  model_.Click("Strong", true);
  EXPECT_EQ(window_.record.Contrast, 40);
  EXPECT_FALSE(model_.DoingPreview());
  EXPECT_THROW(model_.Click("Broken", true), TTemplateError);
  EXPECT_EQ(window_.record.Contrast, 40);
  model_.MouseLeave();
  EXPECT_EQ(window_.record.Contrast, 5);
  EXPECT_TRUE(window_.undo.empty());
}

TEST_F(TemplateList, UseAndAddSettingsMakeUndoStepsThatLeavingKeeps) {
  window_.livePreview = true;
  model_.MouseEnter();
  model_.MouseMove("Strong", false);
  ASSERT_TRUE(model_.DoingPreview());
  model_.UseTemplate("Strong");  // a double click while the preview shows
  ASSERT_EQ(window_.undo.size(), 1u);
  // The step holds the template's contrast of 40, not the 5 from before, so it was pushed after
  // the template was applied and the preview ended.
  EXPECT_EQ(window_.undo.back().Contrast, 40);
  model_.MouseLeave();
  EXPECT_EQ(window_.record.Contrast, 40);

  model_.AddSettingsFromTemplate("Vivid");
  ASSERT_EQ(window_.undo.size(), 2u);
  EXPECT_EQ(window_.record.Contrast, 40);
  EXPECT_EQ(window_.record.Saturation, 30);
  // The record to return to has moved along with the added settings, so a later leave does not
  // undo them.
  EXPECT_EQ(*model_.ParamsAfterTemplateListMouseLeave(), window_.record);

  // Both calls fail before they touch the window: neither the undo steps nor the record change.
  EXPECT_THROW(model_.UseTemplate("missing"), TTemplateError);
  EXPECT_THROW(model_.AddSettingsFromTemplate("Broken"), TTemplateError);
  EXPECT_EQ(window_.undo.size(), 2u);
  EXPECT_EQ(window_.record.Saturation, 30);
}

// While a slider follows the mouse, entering, moving and clicking must do nothing, even with live
// preview on and Ctrl held.
TEST_F(TemplateList, MouseIsIgnoredWhileItDrivesASlider) {
  window_.livePreview = true;
  window_.slidersByMouse = true;
  model_.MouseEnter();
  model_.MouseMove("Strong", true);
  model_.Click("Strong", true);
  EXPECT_FALSE(window_.listFocused);
  EXPECT_EQ(window_.record.Contrast, 5);

  // The slider moves on while the mouse is over the list; leaving keeps its change.
  window_.record.Contrast = 9;
  model_.MouseLeave();
  EXPECT_EQ(window_.record.Contrast, 9);
  // Entered while ignored: the first preview keeps what to return to.
  window_.slidersByMouse = false;
  // No new MouseEnter comes first, so this move itself has to save the record with contrast 9.
  // Going back to 5 would lose the slider's change.
  model_.MouseMove("Strong", false);
  EXPECT_EQ(window_.record.Contrast, 40);
  model_.MouseLeave();
  EXPECT_EQ(window_.record.Contrast, 9);
}

}  // namespace
}  // namespace quintaro
