#include "editor/history/undo_history.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fake_ui_timer.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;

TLomoProcessorParamsV2 Record(int contrast) {
  TLomoProcessorParamsV2 r{};
  r.ApplyContrast = 1;
  r.Contrast = contrast;
  return r;
}

std::vector<int> Contrasts(const std::vector<TLomoProcessorParamsV2>& records) {
  std::vector<int> out;
  for (const auto& r : records) out.push_back(r.Contrast);
  return out;
}

// The window's side: the preview computes (the candidate is the working record, the timer
// restarts), saves are kept per picture, restored records are counted.
class UndoHistoryTest : public testing::Test {
 protected:
  UndoHistoryTest() {
    TUndoHooks hooks;
    hooks.DoingPreview = [this] { return previewing_; };
    hooks.SaveHistory = [this](const TEditHistory& h) {
      saved_[editor_.sFileName.string()] =
          std::vector(h.records.begin(), h.records.begin() + std::min<std::size_t>(h.records.size(), h.position + 1));
    };
    hooks.ShowRestoredRecord = [this](const TLomoProcessorParamsV2&) { ++restored_; };
    hooks.AfterPushCheck = [this] { ++after_checks_; };
    history_ = std::make_unique<TUndoHistory>(editor_, timer_, std::move(hooks));
  }

  void Open(const char* file, int contrast) {
    editor_.sFileName = file;
    editor_.LomoProcessorParams = editor_.ParamsToSaveToUndoHistory = Record(contrast);
    history_->StartNew(Record(contrast));
  }
  // A change computed by the preview: the candidate entry, then the timer's restart.
  void Change(int contrast) {
    editor_.LomoProcessorParams = editor_.ParamsToSaveToUndoHistory = Record(contrast);
    history_->RestartUndoTimer();
  }

  TEditorState editor_;
  FakeTimerTime time_;
  FakeUiTimer timer_{time_};
  std::unique_ptr<TUndoHistory> history_;
  bool previewing_ = false;
  std::map<std::string, std::vector<TLomoProcessorParamsV2>> saved_;
  int restored_ = 0, after_checks_ = 0;
};

TEST_F(UndoHistoryTest, UndoRedoAndANewChangeDropTheRedoTail) {
  Open("a.jpg", 10);
  EXPECT_EQ(Contrasts(history_->Entries()), (std::vector{0, 10}));
  EXPECT_EQ(history_->Position(), 1);
  EXPECT_EQ(history_->Entries()[0].ApplyContrast, 0);  // entry 0 is all zero

  Change(20);
  time_.Advance(999ms);
  EXPECT_EQ(history_->Entries().size(), 2u);  // not yet: one second after the computation
  time_.Advance(1ms);
  EXPECT_EQ(Contrasts(history_->Entries()), (std::vector{0, 10, 20}));
  EXPECT_EQ(after_checks_, 1);

  EXPECT_TRUE(history_->UndoStep());
  EXPECT_EQ(editor_.LomoProcessorParams.Contrast, 10);
  EXPECT_EQ(editor_.ParamsToSaveToUndoHistory.Contrast, 10);
  EXPECT_EQ(Contrasts(saved_["a.jpg"]), (std::vector{0, 10}));  // the redo tail is not saved
  // The refresh after the undo rebuilds the same record: nothing is pushed.
  history_->RestartUndoTimer();
  time_.Advance(2s);
  EXPECT_EQ(history_->Entries().size(), 3u);

  EXPECT_TRUE(history_->RedoStep());
  EXPECT_EQ(editor_.LomoProcessorParams.Contrast, 20);
  EXPECT_FALSE(history_->RedoStep());  // Ctrl+Y at the end
  EXPECT_TRUE(history_->UndoStep());
  EXPECT_FALSE(history_->UndoStep());  // never below entry 1
  EXPECT_EQ(restored_, 3);

  Change(30);
  time_.Advance(1s);
  EXPECT_EQ(Contrasts(history_->Entries()), (std::vector{0, 10, 30}));
  EXPECT_EQ(history_->Position(), 2);
  EXPECT_EQ(Contrasts(saved_["a.jpg"]), (std::vector{0, 10, 30}));
}

TEST_F(UndoHistoryTest, NoEntryForTheSameBytesOrDuringATemplatePreview) {
  Open("a.jpg", 10);
  // A slider moved and back within the second: one check, nothing pushed.
  Change(15);
  time_.Advance(400ms);
  Change(10);
  time_.Advance(3s);
  EXPECT_EQ(history_->Entries().size(), 2u);
  EXPECT_EQ(timer_.Fired(), 1);

  // A template shown as a live preview for longer than a second.
  previewing_ = true;
  Change(40);
  time_.Advance(5s);
  EXPECT_EQ(history_->Entries().size(), 2u);
  previewing_ = false;

  // No picture: nothing is pushed either.
  editor_.sFileName.clear();
  Change(50);
  time_.Advance(1s);
  EXPECT_EQ(history_->Entries().size(), 2u);
  EXPECT_EQ(after_checks_, 3);  // the second-monitor step still follows every check
}

TEST_F(UndoHistoryTest, UndoRightAfterOpeningDoesNothing) {
  Open("a.jpg", 10);
  EXPECT_FALSE(history_->UndoStep());
  EXPECT_FALSE(history_->RedoStep());
  EXPECT_EQ(restored_, 0);
  EXPECT_EQ(editor_.LomoProcessorParams.Contrast, 10);
}

TEST_F(UndoHistoryTest, APendingEditIsFlushedIntoItsOwnPictureBeforeTheNextLoads) {
  Open("a.jpg", 10);
  Change(20);
  time_.Advance(500ms);
  // The opening flushes first, then sets up the next picture's history.
  history_->FlushPendingPush();
  EXPECT_FALSE(timer_.Enabled());
  Open("b.jpg", 70);
  time_.Advance(2s);
  EXPECT_EQ(Contrasts(saved_["a.jpg"]), (std::vector{0, 10, 20}));
  EXPECT_EQ(Contrasts(saved_["b.jpg"]), (std::vector{0, 70}));
  EXPECT_EQ(Contrasts(history_->Entries()), (std::vector{0, 70}));

  // Nothing pending: a flush pushes nothing.
  editor_.ParamsToSaveToUndoHistory = Record(99);
  history_->FlushPendingPush();
  EXPECT_EQ(history_->Entries().size(), 2u);
}

TEST_F(UndoHistoryTest, AHistoryReadFromDiskStandsAtItsLastEntry) {
  editor_.sFileName = "a.jpg";
  history_->Assign({TLomoProcessorParamsV2{}, Record(1), Record(2), Record(3)});
  EXPECT_EQ(history_->Position(), 3);
  EXPECT_TRUE(history_->UndoStep());
  EXPECT_TRUE(history_->UndoStep());
  EXPECT_FALSE(history_->UndoStep());
  EXPECT_EQ(editor_.LomoProcessorParams.Contrast, 1);
}

TEST_F(UndoHistoryTest, ARecordWithNaNIsAlwaysANewEntryButCrashesNothing) {
  Open("a.jpg", 10);
  TLomoProcessorParamsV2 odd = Record(10);
  odd.QuatroOneShift = std::numeric_limits<double>::quiet_NaN();
  history_->PushToUndoHistory(odd);
  history_->PushToUndoHistory(odd);  // the same bytes: no second entry
  EXPECT_EQ(history_->Entries().size(), 3u);
}

}  // namespace
}  // namespace quintaro
