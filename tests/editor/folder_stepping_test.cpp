/*
 * Covers what surrounds opening pictures from a folder: the toolbar's layout, the open dialog, the
 * choice of a quick preview, and stepping through the folder's files. The first tests call plain
 * functions with tables of cases or files in a temporary folder. The stepper tests run a
 * TFolderStepper whose ports record previews and loads, on a fake timer, so delays pass by Advance
 * without waiting. A queued preview is only counted by its port; the test decides when to call
 * ShowQueuedPreview, if at all.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/folder_stepper.h"
#include "editor/document/open_dialog_filters.h"
#include "editor/document/quick_preview.h"
#include "editor/document/toolbar_layout.h"
#include "fake_ui_timer.h"
#include "platform/atomic_file.h"
#include "services/raw_fixtures.h"
#include "services/sidecars/sidecar_names.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FakeTimerTime;
using testing_support::FakeUiTimer;
using testing_support::TempFolder;
using testing_support::WritePicture;

TEST(ToolbarLayout, RawPicturesMakeRoomForTheReloadButtonAndOnlineShowsThePhotoServices) {
  struct Case {
    bool raw, online;
    int undoTop;
    bool reloadShown, facebookShown;
    // nullopt means that the button has no top at all, which differs from 0, the top of
    // btnLoadFile.
    std::optional<int> picasaTop, skydriveTop;
    int pickerTop;
  };
  // A RAW picture moves everything from undo down by 40, as from 80 to 120. Being online moves the
  // colour picker down by 140: 420 to 560, or 460 to 600 with a RAW picture.
  const Case cases[] = {
      {true, true, 120, true, true, 500, 540, 600},
      {false, true, 80, false, true, 460, 500, 560},
      {true, false, 120, true, false, std::nullopt, std::nullopt, 460},
      {false, false, 80, false, false, std::nullopt, std::nullopt, 420},
  };
  for (const Case& c : cases) {
    const std::vector<TToolbarPlace> places = ToolbarLayout(c.raw, c.online);
    // The checks below dereference the result at once, so every name they ask for has to be in the
    // layout.
    auto find = [&](std::string_view name) {
      for (const TToolbarPlace& place : places)
        if (place.button == name) return std::optional<TToolbarPlace>(place);
      return std::optional<TToolbarPlace>();
    };
    EXPECT_EQ(find("btnLoadFile")->top, 0);
    EXPECT_EQ(find("btnRawReload")->visible, c.reloadShown);
    EXPECT_EQ(find("btnUndo")->top, c.undoTop);
    EXPECT_EQ(find("btnShowOriginal")->top, c.undoTop + 280);
    EXPECT_EQ(find("btnFacebook")->visible, c.facebookShown);
    EXPECT_EQ(find("btnPicasa")->top, c.picasaTop);
    EXPECT_EQ(find("btnSkydrive")->visible, c.online);
    EXPECT_EQ(find("btnSkydrive")->top, c.skydriveTop);
    EXPECT_EQ(find("btnColorPicker")->top, c.pickerTop);
    EXPECT_EQ(ToolbarHeight(places), c.pickerTop + kToolbarButtonSize);
    for (const char* hidden : {"btnSave", "btnPrint", "btnFlickr"}) EXPECT_FALSE(find(hidden)->visible);

    // No two shown buttons share a place, on a RAW picture no more than on another.
    std::vector<int> tops;
    // Hidden buttons are left out, as they take up no room. A shown button without a top counts as
    // -1000, so two of those would collide and fail the spacing check.
    for (const TToolbarPlace& place : places)
      if (place.visible) tops.push_back(place.top.value_or(-1000));
    // Once sorted, comparing each top with the one before it covers every pair.
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i] - tops[i - 1], kToolbarButtonSize);
  }
}

TEST(ToolbarLayout, TheColumnStandsBesideThePictureAndTheAreaGivesWayWhereThePanelsLeaveTooLittle) {
  struct Case {
    int panelsRight, pictureLeft;
    TToolbarColumn column;
  };
  // The column is 40 wide. With the panels ending at 270 and the picture at 281 only 11 pixels are
  // free, so the picture moves 29 to 310. With 200 and 300 there is room to spare, and the column
  // starts at 300 - 40 = 260.
  const Case cases[] = {
      {281, 281, {281, 321}},  // no room at all: the picture area moves right by a column
      {270, 281, {270, 310}},  // 11 pixels: by the rest
      {240, 280, {240, 280}},  // just room
      {200, 300, {260, 300}},  // more: the column stays beside the picture
  };
  for (const Case& c : cases) {
    const TToolbarColumn column = ToolbarColumn(c.panelsRight, c.pictureLeft);
    EXPECT_EQ(column, c.column) << c.panelsRight << " " << c.pictureLeft;
    EXPECT_EQ(column.pictureLeft - column.left, kToolbarColumnWidth);
    EXPECT_GE(column.left, c.panelsRight);
  }
}

TEST(OpenDialog, PlainPatternsAndTheFolderItStartsIn) {
  const QStringList filters = OpenDialogFilters();
  ASSERT_EQ(filters.size(), 20);
  // Only the start is compared, so RAW patterns may be added after these without breaking the
  // check; the number of filters is fixed above.
  EXPECT_TRUE(filters.front().startsWith("Graphic files (*.jpg *.jpeg *.bmp *.png *.tif *.tiff *.exr *.arw"));
  EXPECT_EQ(filters[2], "JPG (*.jpg *.jpeg)");
  EXPECT_EQ(filters[4], "TIFF (*.tif *.tiff)");
  EXPECT_EQ(filters.back(), "Any file (*)");

  TempFolder folder;
  const fs::path pictures = folder / "Pictures", home = folder / "home", album = folder / "album";
  fs::create_directories(pictures);
  fs::create_directories(album);
  // a.nef was never written: it is the file's folder that has to exist, not the file.
  EXPECT_EQ(OpenDialogStartFolder(album / "a.nef", pictures, home), album);
  EXPECT_EQ(OpenDialogStartFolder({}, pictures, home), pictures);
  EXPECT_EQ(OpenDialogStartFolder(folder / "gone" / "a.jpg", pictures, home), pictures);
  // This home was never created either, so the last choice is returned without asking whether it
  // exists.
  EXPECT_EQ(OpenDialogStartFolder({}, folder / "no pictures", home), home);
}

TEST(QuickPreview, TheFirstSourceThatExistsWins) {
  TempFolder folder;
  const fs::path jpeg = folder / "a.jpg", png = folder / "b.png", raw = folder / "c.nef", opened = folder / "d.nef";
  WritePicture(jpeg, 8, 6);
  WritePicture(png, 8, 6);
  // Three bytes of text are enough, as the choice of EmbeddedPreview below does not depend on a
  // preview that can be read.
  WriteFileAtomically(raw, "raw");
  WriteFileAtomically(opened, "raw");
  fs::create_directories(folder / "Quintaro");
  WritePicture(folder / "Quintaro" / "d.nef.jpg", 8, 6);
  EXPECT_EQ(ChooseQuickPreview(jpeg).source, TQuickPreviewSource::Jpeg);
  EXPECT_EQ(ChooseQuickPreview(png).source, TQuickPreviewSource::Picture);
  EXPECT_EQ(ChooseQuickPreview(raw).source, TQuickPreviewSource::EmbeddedPreview);
  // d.nef differs from c.nef only in having a JPEG in the Quintaro folder, and that file goes
  // before the embedded preview.
  EXPECT_EQ(ChooseQuickPreview(opened).file, folder / "Quintaro" / "d.nef.jpg");
  EXPECT_FALSE(fs::exists(folder / "Quintaro" / "Quintaro"));  // deciding makes no folder

  // A screen copy with a description that reads comes first.
  fs::create_directories(SidecarFolderOf(jpeg));
  WritePicture(ScreenCopyFileName(jpeg), 8, 6);
  WriteFileAtomically(ScreenCopyDescriptionFileName(jpeg), "8\n6\n0\n");
  EXPECT_EQ(ChooseQuickPreview(jpeg).source, TQuickPreviewSource::ScreenCopy);
  // Not once the picture was written again after it.
  fs::last_write_time(ScreenCopyFileName(jpeg), fs::last_write_time(jpeg) - 1s);
  EXPECT_EQ(ChooseQuickPreview(jpeg).source, TQuickPreviewSource::Jpeg);
  // The copy is no longer older than the picture, which leaves the description, cut from three
  // lines to one, as what is tried here.
  fs::last_write_time(ScreenCopyFileName(jpeg), fs::last_write_time(jpeg));
  WriteFileAtomically(ScreenCopyDescriptionFileName(jpeg), "8\n");
  EXPECT_EQ(ChooseQuickPreview(jpeg).source, TQuickPreviewSource::Jpeg);
}

// The order of the members matters: the stepper is built from the list, the timer and the ports,
// so it comes last and is destroyed first. The timer likewise needs time, where it registers
// itself and from which it removes itself again.
struct StepperFixture {
  TempFolder folder;
  TFilesInAFolderList list;
  FakeTimerTime time;
  FakeUiTimer timer{time};
  bool blocked = false;
  int queued = 0;
  std::vector<std::string> previews, loads;
  TFolderStepper stepper{list, timer, Ports()};

  // Runs after the members are built, so the stepper starts over a list that is still empty;
  // filling it here puts the list at a.jpg, index 0.
  StepperFixture() {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) WritePicture(folder / name, 4, 4);
    list.CreateFileListFromAFolder(folder / "a.jpg");
  }
  TFolderStepperPorts Ports() {
    TFolderStepperPorts ports;
    ports.StepBlocked = [this] { return blocked; };
    ports.QueuePreview = [this] { ++queued; };
    ports.ShowQuickPreview = [this](const TQuickPreviewChoice& choice) {
      // Goes by the name, as bad.jpg is a readable picture on disk. Throwing before push_back
      // keeps it out of previews.
      if (choice.file.filename() == "bad.jpg") throw std::runtime_error("unreadable");
      previews.push_back(choice.file.filename().string());
    };
    ports.LoadFile = [this](const fs::path& file) { loads.push_back(file.filename().string()); };
    // The suffix tells the two ways of loading apart while keeping them in one list, in the order
    // they happened.
    ports.LoadFileNow = [this](const fs::path& file) { loads.push_back(file.filename().string() + " now"); };
    return ports;
  }
};

TEST(FolderStepper, CtrlHeldShowsEveryStepAndLoadsOnlyTheLastAfterTheRelease) {
  StepperFixture f;
  f.stepper.CtrlDown();
  // Three steps lead from a.jpg to d.jpg while 150 ms pass. After the release 10 ms are enough for
  // the load, so it is the held Ctrl that keeps it back, not the delay.
  for (int i = 0; i < 3; ++i) {
    f.stepper.actNextFileFromTheFolder();
    f.stepper.ShowQueuedPreview();
    f.time.Advance(50ms);
  }
  EXPECT_EQ(f.previews, (std::vector<std::string>{"b.jpg", "c.jpg", "d.jpg"}));
  EXPECT_TRUE(f.loads.empty());
  EXPECT_TRUE(f.stepper.LoadPending());
  f.stepper.CtrlUp();
  f.time.Advance(10ms);
  EXPECT_EQ(f.loads, (std::vector<std::string>{"d.jpg"}));
  EXPECT_FALSE(f.stepper.LoadPending());
  // Next from the last wraps to the first; prior from the first to the last.
  f.stepper.actNextFileFromTheFolder();
  f.stepper.FocusLost();  // a lost focus counts as the release
  f.time.Advance(10ms);
  f.stepper.actPriorFileFormTheFolder();
  f.stepper.CtrlUp();
  f.time.Advance(10ms);
  EXPECT_EQ(f.loads, (std::vector<std::string>{"d.jpg", "a.jpg", "d.jpg"}));
}

// A command while Ctrl is still held opens the stepped picture at once, and only once.
TEST(FolderStepper, AWaitingStepOpensWhenACommandAsksAndNotAgainOnTheRelease) {
  StepperFixture f;
  // Nothing has been stepped to yet, so there is nothing to open.
  f.stepper.OpenWaitingStep();
  EXPECT_TRUE(f.loads.empty());
  f.stepper.CtrlDown();
  f.stepper.actNextFileFromTheFolder();
  f.stepper.OpenWaitingStep();
  // The test never called ShowQueuedPreview here, so it is OpenWaitingStep that shows the preview.
  EXPECT_EQ(f.previews, (std::vector<std::string>{"b.jpg"}));
  // Opened before the command acts, not in the background.
  EXPECT_EQ(f.loads, (std::vector<std::string>{"b.jpg now"}));
  EXPECT_FALSE(f.stepper.LoadPending());
  f.stepper.CtrlUp();
  // Twice the 10 ms in which a load follows a release elsewhere, so a second load would have shown
  // up by now.
  f.time.Advance(20ms);
  EXPECT_EQ(f.loads, (std::vector<std::string>{"b.jpg now"}));
}

TEST(FolderStepper, StepsFasterThanPreviewsOnlyMoveAlongTheList) {
  StepperFixture f;
  // The first step queues a preview and the next two find it still waiting. When shown, it takes
  // the file the list has reached by then, so b.jpg and c.jpg are passed over.
  for (int i = 0; i < 3; ++i) f.stepper.actNextFileFromTheFolder();
  EXPECT_EQ(f.queued, 1);
  f.stepper.ShowQueuedPreview();
  EXPECT_EQ(f.previews, (std::vector<std::string>{"d.jpg"}));
}

TEST(FolderStepper, BlockedStepsAndUnreadablePicturesLoadNothing) {
  StepperFixture f;
  f.blocked = true;
  f.stepper.actNextFileFromTheFolder();
  // A blocked step does not even move the list, so it still stands at the picture it started from.
  EXPECT_EQ(f.list.FileIndex(), 0);
  EXPECT_FALSE(f.stepper.LoadPending());
  f.blocked = false;

  // Written after the fixture filled its list, so the list is built again to take it in, which
  // also puts it back at a.jpg.
  WritePicture(f.folder / "bad.jpg", 4, 4);
  f.list.CreateFileListFromAFolder(f.folder / "a.jpg");  // a, b, bad, c, d
  f.stepper.actNextFileFromTheFolder();
  f.stepper.actNextFileFromTheFolder();
  // Two steps have led past b.jpg to bad.jpg, whose preview throws. The exception must not reach
  // the test, and the release must not load the file.
  f.stepper.CtrlUp();
  f.time.Advance(20ms);
  EXPECT_TRUE(f.loads.empty());
}

}  // namespace
}  // namespace quintaro
