/*
 * Presses the publish commands of the real main window with fake photo services behind them, and
 * follows them into the export dialog, the drive upload and a folder export. The service factory
 * is put in place during set-up, before a test creates its window. Dialog tests queue their checks
 * on a timer first, because triggering the command blocks in the dialog's own event loop until
 * those checks close it. The upload and the export run on while the dispatcher is pumped.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include "editor/publish/drive_publish.h"
#include "platform/image_file.h"
#include "fake_photo_service.h"
#include "filmroll/export_settings_form.h"
#include "filmroll/film_roll_form.h"
#include "preview_window_fixture.h"
#include "services/files/file_operations.h"
#include "services/files/files_in_a_folder_list.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::FakePhotoService;

// Gives the window three fakes that stay reachable from the test, so it can prepare tokens and
// albums beforehand and read the uploads and sign-ins afterwards.
class PublishWindow : public testing_support::PreviewWindow {
 protected:
  void SetUp() override {
    PreviewWindow::SetUp();
    // Follows the base set-up and precedes CreateWithPicture, which the tests call themselves, so
    // the window is built with this factory.
    photoServices_ = [this](const TQVSettings&) { return TPhotoServiceSet{facebook_, picasa_, drive_}; };
  }
  std::shared_ptr<FakePhotoService> facebook_ = std::make_shared<FakePhotoService>();
  std::shared_ptr<FakePhotoService> picasa_ = std::make_shared<FakePhotoService>();
  std::shared_ptr<FakePhotoService> drive_ = std::make_shared<FakePhotoService>();
};

TEST_F(PublishWindow, TheCommandsHaveTheirButtonsAndHints) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  const struct {
    const char *action, *button, *hint;
  } rows[] = {
      {"actPublishOnFacebook", "btnFacebook", "Publish on Facebook"},
      {"actPublishOnPicasa", "btnPicasa", "Publish on Picasa"},
      {"actPublishOnSkyDrive", "btnSkydrive", "Publish on SkyDrive"},
  };
  for (const auto& row : rows) {
    // Actions and buttons are looked up by object name; renaming one in the window breaks this
    // table and not the compiler.
    const QAction* action = window.Action(row.action);
    ASSERT_NE(action, nullptr) << row.action;
    EXPECT_EQ(action->toolTip(), row.hint);
    const auto* button = window.findChild<QAbstractButton*>(row.button);
    ASSERT_NE(button, nullptr) << row.button;
    EXPECT_EQ(button->toolTip(), row.hint);
  }
}

TEST_F(PublishWindow, TheDriveButtonSendsTheCurrentPictureAt1200PixelsAndSaysSo) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  // With valid tokens the upload goes ahead without a browser sign-in, which nobody would finish
  // in this test.
  drive_->tokensValid = true;
  window.Action("actPublishOnSkyDrive")->trigger();
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.DrivePublish().Busy(); }));
  ASSERT_EQ(drive_->uploads.size(), 1u);
  EXPECT_EQ(drive_->uploads[0].first, "p");
  const fs::path sent = drive_->uploads[0].second.toStdString();
  EXPECT_EQ(sent, TFileOperations::GetTemp() / "a.jpg");
  // The upload is rendered at 1200 rows although the screen engine works at 32, so it cannot be a
  // copy of the preview.
  EXPECT_EQ(ReadPictureSize(sent).height, 1200);
  EXPECT_EQ(window.lblInformation()->text(), "Image has been sent to your SkyDrive account");
  // The screen engine kept its own height.
  EXPECT_EQ(window.Engines().LomoProcessor->GetResultImageHeight(), 32);
}

TEST_F(PublishWindow, ThePicasaButtonOpensTheExportDialogSignedInWithTheAlbums) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  picasa_->tokensValid = true;
  picasa_->albums = {{"a1", "Trip"}, {"a2", "Winter"}};
  bool seen = false;
  // Has to be queued before the action is triggered: the dialog is modal, and this code runs
  // inside its event loop. An ASSERT in here leaves only the lambda, not the test.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TExportSettingsForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen = true;
    EXPECT_TRUE(form->rbPicasa->isChecked());
    ASSERT_EQ(form->cbbPicasaAlbum->count(), 2);
    EXPECT_EQ(form->cbbPicasaAlbum->itemText(1), "Winter");
    // Looks for the account name by text among all labels, so the check does not depend on which
    // label shows it.
    bool named = false;
    for (const QLabel* label : form->findChildren<QLabel*>()) named = named || label->text() == "Ann";
    EXPECT_TRUE(named);
    // Ends the modal loop; without it the trigger below would not return.
    form->reject();
  });
  window.Action("actPublishOnPicasa")->trigger();
  // Fails if the timer found no dialog, in which case the checks inside were skipped.
  EXPECT_TRUE(seen);
  EXPECT_FALSE(window.frmFolder()->ExportRunning());  // cancelled: nothing is exported
}

TEST_F(PublishWindow, TheExportDialogFillsItsFacebookPanelWhenTheBrowserSignInFinishes) {
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  facebook_->albums = {{"a1", "Trip"}, {"a2", "QUINTARO pictures"}};
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TExportSettingsForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen = true;
    // No valid tokens were set here, unlike in the Picasa test, so opening the dialog starts one
    // browser sign-in and the album list stays empty until it finishes.
    EXPECT_EQ(facebook_->signIns, 1);  // the browser opened; the panel waits
    EXPECT_EQ(form->cbbFacebookAlbum->count(), 0);
    facebook_->FinishBrowserSignIn();
    ASSERT_EQ(form->cbbFacebookAlbum->count(), 2);
    // The second of the two albums is selected, so the dialog picks by name and does not simply
    // take the first entry.
    EXPECT_EQ(form->cbbFacebookAlbum->currentText(), "QUINTARO pictures");
    bool named = false;
    for (const QLabel* label : form->findChildren<QLabel*>()) named = named || label->text() == "Ann";
    EXPECT_TRUE(named);
    form->reject();
  });
  window.Action("actPublishOnFacebook")->trigger();
  EXPECT_TRUE(seen);
  // The closed dialog no longer listens.
  facebook_->FinishBrowserSignIn();
}

TEST_F(PublishWindow, AnExportClearsTheLastMessageBeforeItsProgressShows) {
  const fs::path out = home_.path() / "out";
  fs::create_directories(out);
  // Answers in place of the export dialog. The folder is captured by value, so the function does
  // not depend on the local path.
  export_settings_ = [out](TExportTarget) {
    TExportSettings settings;
    settings.OutputDirectory = out;
    settings.Cancelled = false;
    settings.JPEGQuality = 80;
    return settings;
  };
  TfrmMorvanePhotosMain& window = CreateWithPicture();
  // The list is a process-wide instance; it is filled with the picture's folder for the export and
  // replaced by an empty one below, so later tests do not inherit it.
  TFilesInAFolderList::GetInstance().CreateFileListFromAFolder(pictures_ / "a.jpg");
  // Plants the same text that a finished export shows. If it were not cleared, the old message
  // would stand beside the new progress bar.
  window.ShowInformation(QStringLiteral("Export has finished successfully"));
  QStringList shownWithTheBar;
  // Notes the message at each change of the bar's value; the first note tells what the user saw
  // when progress began.
  QObject::connect(window.prgExportProgress(), &QProgressBar::valueChanged, &window,
                   [&] { shownWithTheBar << window.lblInformation()->text(); });
  window.frmFolder()->Export(TExportTarget::etFolder);
  ASSERT_TRUE(dispatcher_->PumpUntil([&] { return !window.frmFolder()->ExportRunning(); }));
  TFilesInAFolderList::GetInstance() = TFilesInAFolderList();
  ASSERT_FALSE(shownWithTheBar.isEmpty());
  EXPECT_EQ(shownWithTheBar[0], "");
  EXPECT_EQ(window.lblInformation()->text(), "Export has finished successfully");
  // The source is a.jpg and the export a.jpeg: the output gets its own extension.
  EXPECT_TRUE(fs::exists(out / "a.jpeg"));
}

}  // namespace
}  // namespace quintaro
