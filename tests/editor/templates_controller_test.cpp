// The templates controller over a folder of templates, a recording view and a fake host,
// without the main window: the list, using a template, the hover preview and its return,
// a command's dialog and the refusals that change nothing.

#include <gtest/gtest.h>

#include <fstream>

#include "editor/templates/templates_controller.h"
#include "log_capture.h"
#include "services/settings/qv_settings.h"
#include "services/templates/template_store.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Select writes the same field that SelectedName reads, so a test can set the selection directly
// and a selection made by the controller is seen by its next command.
struct RecordingTemplatesView : TTemplatesView {
  std::optional<std::string> SelectedName() const override { return selected; }
  void Select(const std::string& name) override { selected = name; }
  void SetListFocus(bool focused) override { focus = focused; }
  void SetNames(const std::vector<std::string>& shown) override { names = shown; }
  void ShowDiscoverOrange(bool on) override { orange = on; }
  std::optional<std::string> selected;
  std::vector<std::string> names;
  bool focus = false, orange = false;
};

// Answers each question at once, so no command waits for a dialog. The import and export questions
// answer as if cancelled, with an empty list and nullopt, while a deletion is confirmed.
struct FakeTemplatesHost : TTemplatesHost {
  void ParamsToControls() override { ++shown; }
  void ScheduleEffectsRefresh(std::chrono::milliseconds) override { ++refreshes; }
  bool SettingsMouseChangeAllowed() const override { return false; }
  std::string AskName(const std::string&) override { return typedName; }
  bool ConfirmDelete() override { return true; }
  std::vector<fs::path> AskImportFiles() override { return {}; }
  std::optional<fs::path> AskExportFile(const std::string&) override { return std::nullopt; }
  void ShowMessage(const QString& message) override { messages.push_back(message); }
  int shown = 0, refreshes = 0;
  std::string typedName;
  std::vector<QString> messages;
};

class TemplatesController : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the controller starts over an empty folder.
  // Both files and the working Contrast of 5 are in place before SetView hands it the view whose
  // names the tests check.
  TemplatesController() {
    Write("b", 20);
    Write("A", 10);
    state_.LomoProcessorParams.Contrast = 5;
    controller_.SetView(&view_);
  }
  void Write(const std::string& name, int contrast) {
    TLomoProcessorParamsV2 record;
    record.Contrast = contrast;
    WriteTemplateFile(Folder() / name, record);
  }
  // Creates the folder on each call, which does nothing when it already exists, so that it can
  // serve the initializer of controller_ as well as the tests.
  fs::path Folder() const {
    fs::create_directories(folder_ / "templates");
    return folder_ / "templates";
  }

  testing_support::TempFolder folder_;
  TEditorState state_;
  TQVSettings settings_;
  FakeTemplatesHost host_;
  RecordingTemplatesView view_;
  // Must stay the last member: its initializer calls Folder(), which needs folder_ built, and it
  // is given references to the members above. Being last, it is also destroyed first.
  TTemplatesController controller_{state_, settings_, nullptr, host_, QStringLiteral("templates.example"), Folder()};
};

TEST_F(TemplatesController, TheViewListsTheFolderAndUseTemplateShowsTheSelectedRecord) {
  // "b" was written first, so the expected order is by name and not by creation.
  EXPECT_EQ(view_.names, (std::vector<std::string>{"A", "b"}));
  view_.selected = "b";
  EXPECT_EQ(controller_.SelectedTemplateFile(), Folder() / "b");
  state_.sFileName = "/pictures/a.jpg";
  const TShareTemplateInputs shared = controller_.ShareInputs();
  EXPECT_EQ(shared.templateFile, Folder() / "b");
  EXPECT_EQ(shared.currentImageFile, state_.sFileName);
  // The shared record is the working one with Contrast 5, not the 20 stored in the selected
  // template.
  EXPECT_EQ(shared.workingRecord.Contrast, 5);
  controller_.UseTemplate();
  EXPECT_EQ(state_.LomoProcessorParams.Contrast, 20);
  EXPECT_GE(host_.shown, 1);
  EXPECT_GE(host_.refreshes, 1);
}

TEST_F(TemplatesController, HoverWithCtrlPreviewsAndLeavingTheListRestoresTheRecord) {
  // With live preview off, the second argument of MouseMove decides: false leaves Contrast at 5,
  // true shows the 10 of "A", and MouseLeave brings the 5 back.
  controller_.SetLivePreview(false);
  controller_.MouseEnter();
  EXPECT_TRUE(view_.focus);
  controller_.MouseMove("A", false);
  EXPECT_EQ(state_.LomoProcessorParams.Contrast, 5);
  controller_.MouseMove("A", true);
  EXPECT_EQ(state_.LomoProcessorParams.Contrast, 10);
  EXPECT_TRUE(controller_.DoingPreview());
  controller_.MouseLeave();
  EXPECT_EQ(state_.LomoProcessorParams.Contrast, 5);
  EXPECT_FALSE(controller_.DoingPreview());
  EXPECT_FALSE(view_.focus);
}

TEST_F(TemplatesController, AddAsksTheNameAndTheListFollowsTheFolder) {
  host_.typedName = "c";
  controller_.AddTemplate();
  EXPECT_EQ(view_.names, (std::vector<std::string>{"A", "b", "c"}));
  // Read through a new store, so the value comes from the file on disk. It is the working Contrast
  // of 5 that was saved.
  EXPECT_EQ(TTemplateStore(Folder()).LoadTemplate("c").Contrast, 5);
}

TEST_F(TemplatesController, RefusalsChangeNothing) {
  testing_support::LogCapture log;
  // Nothing selected: nothing to use, and the failure is logged.
  controller_.UseTemplate();
  controller_.AddSettingsFromTemplate();
  EXPECT_EQ(state_.LomoProcessorParams.Contrast, 5);
  EXPECT_FALSE(log.Lines().empty());
  // A file that holds no record is refused by name; the list stays.
  const fs::path broken = folder_ / "broken.qtp";
  // The temporary stream is closed at the end of this statement, so the byte is on disk before the
  // import reads the file.
  std::ofstream(broken) << "x";
  EXPECT_FALSE(controller_.ImportTemplateFile(broken).isEmpty());
  EXPECT_EQ(view_.names, (std::vector<std::string>{"A", "b"}));
}

TEST_F(TemplatesController, TheOnlineAddressAndTheDiscoverButtonReachTheView) {
  EXPECT_EQ(controller_.OnlineTemplatesAddress(), QUrl(QStringLiteral("https://templates.example/Templates.aspx")));
  TTemplatesController offline(state_, settings_, nullptr, host_, QString(), Folder());
  EXPECT_TRUE(offline.OnlineTemplatesAddress().isEmpty());
  controller_.ShowDiscoverOrange(true);
  EXPECT_TRUE(view_.orange);
  RecordingTemplatesView later;
  controller_.SetView(&later);
  // The new view was never told directly: the controller keeps the state and passes it on in
  // SetView.
  EXPECT_TRUE(later.orange);
}

}  // namespace
}  // namespace quintaro
