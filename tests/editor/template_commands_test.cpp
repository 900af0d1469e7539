/*
 * Runs the template commands on a real template store in a temporary folder and looks at the
 * files, messages and list refreshes they leave. The dialogs are replaced by hooks that return
 * what the fixture's members hold at the moment of the call, so a test sets the members, runs a
 * command, and may change them for the next. An empty name, optional or file list stands for a
 * closed dialog or for no selection.
 */
#include "editor/templates/template_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/params_record.h"
#include "engine/record_file.h"
#include "services/templates/template_store.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// The commands over a real folder, with every dialog answered by the test.
class TemplateCommands : public testing::Test {
 protected:
  TemplateCommands() {
    // Write puts files straight into the store's folder, so the folder has to exist before a test
    // starts.
    fs::create_directories(store_.Folder());
    // 42 marks the working record; the tests give Write other values, so a loaded contrast tells
    // which record was saved.
    working_.Contrast = 42;
    TTemplateCommandHooks hooks;
    hooks.Selected = [this] { return selected_; };
    hooks.WorkingRecord = [this] { return working_; };
    hooks.AskName = [this](const std::string& initial) {
      asked_initial_ = initial;
      return typed_;
    };
    hooks.ConfirmDelete = [this] { return confirm_; };
    hooks.AskImportFiles = [this] { return import_files_; };
    hooks.AskExportFile = [this](const std::string&) { return export_to_; };
    hooks.ShowMessage = [this](const QString& message) { messages_.push_back(message); };
    hooks.RefreshList = [this] { ++refreshed_; };
    commands_ = std::make_unique<TTemplateCommands>(store_, std::move(hooks));
  }
  void Write(const std::string& name, int contrast = 1) {
    TLomoProcessorParamsV2 record;
    record.Contrast = contrast;
    WriteTemplateFile(store_.Folder() / name, record);
  }

  testing_support::TempFolder folder_;
  // Built from folder_, so it has to stay declared after it.
  TTemplateStore store_{folder_ / "templates"};
  TLomoProcessorParamsV2 working_;
  std::optional<std::string> selected_;
  std::string typed_;
  // Tells a name dialog that never opened from one that opened with an empty name.
  std::string asked_initial_ = "(not asked)";
  bool confirm_ = false;
  std::vector<fs::path> import_files_;
  std::optional<fs::path> export_to_;
  std::vector<QString> messages_;
  int refreshed_ = 0;
  // Declared last and so destroyed first, before the members its hooks read.
  std::unique_ptr<TTemplateCommands> commands_;
};

TEST_F(TemplateCommands, AddWritesTheWorkingRecordUnderATypedNameAndReadsTheListAgain) {
  typed_ = "Warm evening";
  commands_->AddTemplate();
  EXPECT_EQ(asked_initial_, "");
  EXPECT_EQ(store_.LoadTemplate("Warm evening").Contrast, 42);
  EXPECT_EQ(refreshed_, 1);

  // Cancelled, and a refused name: nothing written, the refusal told.
  for (const char* typed : {"", "a/b", ".x"}) {
    typed_ = typed;
    commands_->AddTemplate();
  }
  EXPECT_EQ(store_.List(), std::vector<std::string>{"Warm evening"});
  // The empty name is a cancel and stays silent; a/b and .x are refused with a message each.
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(refreshed_, 1);
}

TEST_F(TemplateCommands, WithoutASelectionRenameUpdateDeleteAndExportAskNothing) {
  Write("Sepia");
  // These answers would let the commands go ahead, so it is the missing selection alone that stops
  // them.
  confirm_ = true;
  typed_ = "Other";
  export_to_ = folder_ / "out.qtp";
  commands_->RenameTemplate();
  commands_->UpdateTemplate();
  commands_->DeleteTemplate();
  commands_->ExportTemplate();
  EXPECT_EQ(asked_initial_, "(not asked)");
  EXPECT_EQ(store_.List(), std::vector<std::string>{"Sepia"});
  EXPECT_EQ(store_.LoadTemplate("Sepia").Contrast, 1);
  EXPECT_FALSE(fs::exists(folder_ / "out.qtp"));
  EXPECT_EQ(refreshed_, 0);
}

TEST_F(TemplateCommands, RenameOffersTheOldNameAndNeverReplacesAnotherTemplate) {
  Write("Sepia", 1);
  Write("Cold", 2);
  selected_ = "Sepia";
  typed_ = "Cold";
  commands_->RenameTemplate();
  EXPECT_EQ(asked_initial_, "Sepia");
  EXPECT_EQ(store_.LoadTemplate("Cold").Contrast, 2);
  EXPECT_EQ(store_.LoadTemplate("Sepia").Contrast, 1);
  typed_ = "Brown";
  commands_->RenameTemplate();
  EXPECT_EQ(store_.List(), (std::vector<std::string>{"Brown", "Cold"}));
  // The refused rename and the one that worked read the list again twice in all.
  EXPECT_EQ(refreshed_, 2);
}

TEST_F(TemplateCommands, DeleteNeedsYesAndUpdateRewritesTheSelectedFileWithoutReadingTheList) {
  Write("winter.bw");
  selected_ = "winter.bw";
  commands_->DeleteTemplate();
  EXPECT_TRUE(fs::exists(store_.Folder() / "winter.bw"));
  commands_->UpdateTemplate();
  EXPECT_EQ(store_.LoadTemplate("winter.bw").Contrast, 42);
  EXPECT_EQ(store_.List(), std::vector<std::string>{"winter.bw"});
  EXPECT_EQ(refreshed_, 0);
  confirm_ = true;
  commands_->DeleteTemplate();
  EXPECT_TRUE(store_.List().empty());
  EXPECT_EQ(refreshed_, 1);
}

TEST_F(TemplateCommands, ExportWritesTheConfirmedFileAndAClosedDialogWritesNothing) {
  Write("Sepia", 7);
  selected_ = "Sepia";
  commands_->ExportTemplate();  // the dialog closed
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
  export_to_ = folder_ / "Sepia.qtp";
  commands_->ExportTemplate();
  EXPECT_TRUE(fs::exists(folder_ / "Sepia.qtp"));
  EXPECT_FALSE(fs::exists(folder_ / "Sepia.qtp.qtp"));
  EXPECT_EQ(fs::file_size(folder_ / "Sepia.qtp"), fs::file_size(store_.Folder() / "Sepia"));
}

TEST_F(TemplateCommands, ImportGoesOnAfterABrokenFileAndNamesItOnce) {
  Write("src", 5);
  // The part up to the four underscores and the extension are dropped on import, so this one is
  // listed as First.
  fs::copy_file(store_.Folder() / "src", folder_ / "a1____First.qtp");
  fs::copy_file(store_.Folder() / "src", folder_ / "Third.qtp");
  std::ofstream(folder_ / "Broken.qtp") << "no template";
  // src only served to make valid template files; it goes so that the list shows imported ones
  // alone.
  fs::remove(store_.Folder() / "src");

  commands_->ImportTemplates();  // the dialog closed: nothing to tell
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(refreshed_, 0);

  import_files_ = {folder_ / "a1____First.qtp", folder_ / "Broken.qtp", folder_ / "Third.qtp"};
  commands_->ImportTemplates();
  EXPECT_EQ(store_.List(), (std::vector<std::string>{"First", "Third"}));
  // Three files give one message, for the broken one, and one refresh for the whole run.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("Broken.qtp")));
  EXPECT_EQ(refreshed_, 1);
}

}  // namespace
}  // namespace quintaro
