/*
 * Drives the real main window from start to close and checks what it leaves on disk, in the
 * settings and in the log. A test usually prepares settings and files first, then calls Create,
 * because the window reads them while it is built; tmrShowSplashTimer is then called by hand to do
 * the start-up work that follows. Online calls land in OnlineSpy and template calls in a fake
 * service, so the tests stay off the network. Work given to background runners is joined before
 * its results are read, and waiting goes through a manual clock instead of real time.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "editor_window_fixture.h"
#include "../filmroll/fake_template_service.h"
#include "../filmroll/picture_bytes.h"
#include "../services/memory_secret_store.h"
#include "desktop_tools.h"
#include "editor/window/main_window.h"
#include "editor/window/picture_widget.h"
#include "editor/window/second_monitor_form.h"
#include "filmroll/film_roll_form.h"
#include "dialogs/template_discovery_window.h"
#include "engine/bitmap_io/jpeg_bitmap.h"
#include "engine/record_file.h"
#include "engine/thread_runner.h"
#include "manual_clock.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/registry.h"
#include "platform/ui_dispatcher.h"
#include "qt_application.h"
#include "services/program/exception_log.h"
#include "services/files/file_operations.h"
#include "services/files/files_in_a_folder_list.h"
#include "services/film_roll/film_roll_layout.h"
#include "services/templates/template_association.h"
#include "services/dictionary/translation_dictionary.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// What the window asked of the online services, and on which thread.
struct OnlineSpy {
  bool connected = false;
  std::optional<int> newest;
  // Atomic because the callbacks may count on a runner's thread while the test thread owns the
  // spy.
  std::atomic<int> newestAsked{0}, versionChecks{0}, installerChecks{0}, updates{0};
  std::atomic<bool> askedOnUiThread{false};
  // A plain string, so it may be read only after the runners were joined; the upload callback
  // fills it before it raises the uploads count.
  std::string uploaded;
  std::atomic<int> uploads{0};
  // Taken when the spy is constructed as a fixture member, which happens on the test's own thread,
  // the one that also creates the window. The callbacks compare against it to notice a call that
  // would block the user interface.
  std::thread::id ui = std::this_thread::get_id();

  // The returned callbacks hold a pointer to this spy and read its fields when they are called. A
  // test can therefore change connected or newest after the window exists, but the spy must
  // outlive the window and its runners.
  TOnlineServices Services() {
    TOnlineServices services;
    services.IsInternetConnected = [this] { return connected; };
    services.NewestTemplateID = [this] {
      ++newestAsked;
      if (std::this_thread::get_id() == ui) askedOnUiThread = true;
      return newest;
    };
    services.UploadErrorLog = [this](const std::string& bytes) {
      if (std::this_thread::get_id() == ui) askedOnUiThread = true;
      uploaded = bytes;
      ++uploads;
    };
    // Returning false lets the start go on as usual; the count alone shows that the update step
    // ran.
    services.UpdateExeVersion = [this](TQVSettings&) {
      ++updates;
      return false;
    };
    services.CheckForNewVersion = [this](TQVSettings&) { ++versionChecks; };
    services.CheckForNewInstaller = [this](TQVSettings&) { ++installerChecks; };
    return services;
  }
};

// Holds the doubles that Create plugs into the window. They are members so that they can be set
// before a window opens and inspected after it has closed.
class MainWindow : public testing_support::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    // Comes after the base set-up. Tests below read the exception log as a file, so log lines have
    // to reach it before a window is created.
    InstallExceptionLogSink();
  }

  // Starts from the fixture's base environment and replaces only the arguments, the online
  // services and the template service. The template callback reads templates_configured_ at the
  // time of the call, so the flag has to be set before the action that asks for the link.
  TfrmMorvanePhotosMain& Create(QStringList arguments = {}) {
    TEditorEnvironment environment = BaseEnvironment();
    environment.arguments = std::move(arguments);
    environment.online = online_.Services();
    environment.templateService = [this](const TQVSettings&) {
      TTemplateServiceLink link;
      // The same fake serves both roles, so a template shared through it can also be downloaded
      // from it, and its asked lists see both kinds of request.
      link.service = templates_;
      link.downloads = templates_;
      link.secrets = std::make_shared<testing_support::MemorySecretStore>();
      link.configured = templates_configured_;
      link.siteHost = QStringLiteral("templates.example");
      return link;
    };
    return OpenWindow(std::move(environment));
  }

  // A screen result in the preview engine, as after a preview run.
  static void GiveAResult(TfrmMorvanePhotosMain& window, int width, int height) {
    // Runs the engine directly on the calling thread with neutral parameters. No preview thread
    // starts, so ThreadRunning stays as it was and a following close has nothing to wait for
    // unless the test sets the flag itself.
    TLomoProcessor& engine = *window.Engines().LomoProcessor;
    engine.PrepairImage(Bitmap(width, height));
    engine.ApplyEffects(NeutralParams());
  }

  static fs::path LastJpg() { return TFileOperations::GetTemp() / "last.jpg"; }

  OnlineSpy online_;
  std::shared_ptr<testing_support::FakeTemplateService> templates_ =
      std::make_shared<testing_support::FakeTemplateService>();
  bool templates_configured_ = true;
};

TEST_F(MainWindow, IsABlackBorderlessWindowOverTheWorkAreaWithItsPartsInPlace) {
  TfrmMorvanePhotosMain& window = Create();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(window.geometry(), area);
  EXPECT_EQ(window.windowTitle(), "Quintaro");
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(window.font().family(), "Carlito");
  EXPECT_EQ(TfrmMorvanePhotosMain::Instance(), &window);
  const TScreenDimensions dimensions = TfrmMorvanePhotosMain::PrimaryScreenDimensions();
  // Right is x plus width, one past the last pixel, unlike QRect::right(), which is one less. For
  // an area at x 0 and 1920 wide, Right is 1920 while QRect::right() gives 1919.
  EXPECT_EQ(dimensions, TScreenDimensions::FromRect(area.x(), area.y(), area.width(), area.height()));
  EXPECT_EQ(dimensions.Right, area.x() + area.width());
  EXPECT_EQ(TfrmMorvanePhotosMain::WorkAreaDimensions(), dimensions);
  const int w = area.width(), h = area.height();
  // The tool bar's column stands between the settings column and the picture area.
  EXPECT_EQ(window.pnlImageContainer()->geometry(), QRect(321, 20, w - 321, h - 35));
  // Relative to the container: a margin of 10 on each side takes 20 off its size, so the width w -
  // 321 becomes w - 341 and the height h - 35 becomes h - 55.
  EXPECT_EQ(window.imgLomoPhoto()->geometry(), QRect(10, 10, w - 341, h - 55));
  EXPECT_EQ(window.imgLomoPhoto()->cursor().shape(), window.Cursor(5).shape());

  // The engines: one part-image engine, each at simplification 1.
  const TEditorEngines& engines = window.Engines();
  EXPECT_FALSE(engines.LomoProcessor->PartImageVisible());
  EXPECT_TRUE(engines.DetailedPartLomoProcessor->PartImageVisible());
  EXPECT_FALSE(engines.SecondMonitorLomoProcessor->PartImageVisible());
  for (const auto* engine : {&engines.LomoProcessor, &engines.DetailedPartLomoProcessor,
                             &engines.SecondMonitorLomoProcessor})
    EXPECT_EQ((*engine)->GetImageSimplification(), 1);

  // One screen: the second-monitor window exists but stays hidden, whatever the setting.
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  ASSERT_NE(window.SecondMonitorForm(), nullptr);
  EXPECT_FALSE(window.SecondMonitorForm()->isVisible());
  EXPECT_NE(window.TranslationForm(), nullptr);

  // Folders, first-run settings and the association are in place; the update step ran.
  EXPECT_TRUE(fs::is_directory(TFileOperations::GetTemp()));
  EXPECT_TRUE(fs::is_directory(TFileOperations::GetTemplatesDirectory()));
  EXPECT_EQ(RegistryKey("Software\\Tarvolt\\Quintaro").ReadDword("SecondMonitorMode"), 2u);
  EXPECT_NE(ReadWholeFile(TemplateAssociationFiles().desktopEntry).find("Exec=\"/opt/quintaro/quintaro\" %f"),
            std::string::npos);
  EXPECT_EQ(online_.updates, 1);
  EXPECT_FALSE(window.State().CanStartEffects);
  EXPECT_EQ(window.BrushSettings().BrushSize, kDefaultBrushSize);
}

TEST_F(MainWindow, StoredBrushSizeIsClampedAtCreation) {
  // Stored before Create because the size is read and clamped while the window is built; 0 lies
  // below the minimum and comes out as kMinBrushSize.
  TQVSettings().SetSetting(QStringLiteral("BrushSize"), QStringLiteral("0"));
  EXPECT_EQ(Create().BrushSettings().BrushSize, kMinBrushSize);
}

TEST_F(MainWindow, LastPictureShowsOnlyWhenALastFileIsRemembered) {
  fs::create_directories(TFileOperations::GetTemp());
  SaveBitmapAsJpeg(Bitmap(120, 80), LastJpg());
  {
    TfrmMorvanePhotosMain& window = Create();
    // Called directly instead of waiting for the timer, so the start-up step has finished when the
    // next line looks at the picture.
    window.tmrShowSplashTimer();
    EXPECT_TRUE(window.imgLomoPhoto()->Picture().isNull());
  }
  // The remembered path only switches the feature on. The picture shown comes from last.jpg, which
  // is why the size expected below is the 120 x 80 written above.
  TQVSettings().SaveLastFileOpened(QStringLiteral("/photos/gone.jpg"));
  {
    TfrmMorvanePhotosMain& window = Create();
    window.tmrShowSplashTimer();
    EXPECT_EQ(window.imgLomoPhoto()->Picture().size(), QSize(120, 80));
  }
  // A broken last.jpg is dropped without a word; a picture named on the command line wins.
  WriteFileAtomically(LastJpg(), std::string("\xFF\xD8\xFF\xE0 broken", 10));
  // The last file is still remembered from the step before, so an empty picture here is not due to
  // a missing setting. The first round reaches the broken last.jpg; the second names a picture of
  // its own, and that one is not there.
  for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("/photos/a.jpg")}}) {
    TfrmMorvanePhotosMain& window = Create(arguments);
    window.tmrShowSplashTimer();
    EXPECT_TRUE(window.imgLomoPhoto()->Picture().isNull());
  }
  // Only the missing picture of the command line was reported.
  EXPECT_EQ(ReadExceptionLog().find("last.jpg"), std::string::npos);
}

TEST_F(MainWindow, AQtpArgumentIsImportedAsATemplate) {
  TLomoProcessorParamsV2 record = NeutralParams();
  record.Contrast = 21;
  // The import strips the leading number, the four underscores and the extension, so "17____Warm
  // evening.qtp" is stored under the name "Warm evening", as the path read back below shows.
  const fs::path file = home_.path() / "17____Warm evening.qtp";
  WriteRecordFile(file, std::vector{record});
  TfrmMorvanePhotosMain& window = Create({QString::fromStdString(file.string())});
  window.tmrShowSplashTimer();
  EXPECT_EQ(ReadRecordFile(TFileOperations::GetTemplatesDirectory() / "Warm evening").records,
            std::vector{record});
}

TEST_F(MainWindow, ARefusedQtpArgumentIsNamedInABoxAndInTheLog) {
  const fs::path file = home_.path() / "Broken.qtp";
  WriteFileAtomically(file, "not a template");
  TfrmMorvanePhotosMain& window = Create({QString::fromStdString(file.string())});
  window.tmrShowSplashTimer();
  QCoreApplication::processEvents();
  // The box is looked up as a child of the window after the timer call has returned, so the report
  // must not block in a modal loop of its own; otherwise this test would hang.
  const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
  ASSERT_EQ(boxes.size(), 1);
  // The box names just the file, while the log entry checked below carries the full path.
  EXPECT_EQ(boxes[0]->text(), "These files could not be imported as templates:\nBroken.qtp");
  delete boxes[0];
  EXPECT_NE(ReadExceptionLog().find(file.string()), std::string::npos);
  EXPECT_FALSE(fs::exists(TFileOperations::GetTemplatesDirectory() / "Broken"));
}

TEST_F(MainWindow, ClosingWithoutAPictureStillRunsTheUpdateChecks) {
  TfrmMorvanePhotosMain& window = Create();
  window.show();
  // Written after Create, which has already made the temporary folder. Closing has to empty that
  // folder, and with no picture in the engine it must not put a last.jpg back.
  WriteFileAtomically(TFileOperations::GetTemp() / "leftover.tmp", "x");
  window.CloseButtonClick();
  EXPECT_TRUE(window.State().GoingToClose);
  EXPECT_FALSE(window.isVisible());
  ASSERT_TRUE(window.LastCloseOutcome());
  EXPECT_TRUE(window.LastCloseOutcome()->workersFinished);
  EXPECT_EQ(online_.versionChecks, 1);
  EXPECT_EQ(online_.installerChecks, 1);
  EXPECT_TRUE(fs::is_empty(TFileOperations::GetTemp()));  // no last.jpg either
  EXPECT_FALSE(fs::exists(ExceptionLogPath()));
  // With ThreadRunning false the close goes straight through, without one wait step on the clock.
  EXPECT_EQ(clock_.Sleeps(), 0);
}

TEST_F(MainWindow, ClosingKeepsTheScreenResultForTheNextStart) {
  TfrmMorvanePhotosMain& window = Create();
  GiveAResult(window, 90, 60);
  window.close();
  Bitmap last;
  // Only the dimensions are compared, since JPEG is lossy and the pixels need not come back the
  // same.
  ASSERT_TRUE(LoadJpegToBitmap(last, LastJpg()));
  EXPECT_EQ(last.Width(), 90);
  EXPECT_EQ(last.Height(), 60);
  EXPECT_FALSE(window.State().GoingToClose);  // only the close button sets it
}

TEST_F(MainWindow, FShowsAndHidesTheFilmRollOfTheFolderOverTheWindowsBottom) {
  TfrmMorvanePhotosMain& window = Create();
  window.show();
  const fs::path photos = home_.path() / "photos";
  fs::create_directories(photos);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) SaveBitmapAsJpeg(Bitmap(40, 30), photos / name);
  // Naming b.jpg makes it the current file of the list; in the order a, b, c it has index 1, which
  // is the selection expected once the strip opens.
  TFilesInAFolderList::GetInstance().CreateFileListFromAFolder(photos / "b.jpg");
  TfrmFolder* strip = window.frmFolder();
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->isVisible());
  QWidget* button = window.findChild<QWidget*>(QStringLiteral("btnShowFolder"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "Show / Hide film roll");
  // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the edge; the button
  // ends 10 pixels above the window's bottom.
  EXPECT_EQ(button->geometry().bottom() + 1, window.height() - 10);

  EXPECT_EQ(window.actShowThumbnails()->shortcut(), QKeySequence(Qt::Key_F));
  window.actShowThumbnails()->trigger();
  EXPECT_TRUE(strip->isVisible());
  const TFilmRollRect r = FilmRollGeometry(window.width(), window.height());
  EXPECT_EQ(strip->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
  EXPECT_EQ(strip->Model().Count(), 3);
  EXPECT_EQ(strip->Model().SelectedIndexes(), std::vector<int>{1});

  // Ctrl+A (and Ctrl+E) are the strip's, and act while it shows wherever the focus is.
  const auto ctrlA = [&] {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    // Guards the point of the check: if the strip held the focus, it could take the shortcut by
    // itself and nothing would show that the window passes it on. A failed ASSERT in a lambda
    // leaves only the lambda, not the test.
    ASSERT_FALSE(strip->isAncestorOf(target));
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, Qt::Key_A, Qt::ControlModifier);
      QApplication::sendEvent(target, &event);
    }
  };
  ctrlA();
  EXPECT_EQ(strip->Model().SelectedIndexes(), (std::vector<int>{0, 1, 2}));
  window.actShowThumbnails()->trigger();
  EXPECT_FALSE(strip->isVisible());
  ctrlA();  // the strip hidden: nothing
  EXPECT_EQ(strip->Model().SelectedIndexes(), (std::vector<int>{0, 1, 2}));
  // The list is shared by the whole process, so it is emptied here to keep this folder from
  // showing up in later tests.
  TFilesInAFolderList::GetInstance() = TFilesInAFolderList();
}

TEST_F(MainWindow, AStuckWorkerSkipsLastJpgAndEndsBeforeTheEnginesGo) {
  TfrmMorvanePhotosMain& window = Create();
  GiveAResult(window, 90, 60);
  window.State().ThreadRunning = true;  // and nothing will clear it
  // Holds the worker back until the window's stopper opens it, which fixes the order: close gives
  // up first, and only then does the worker read the engine.
  std::latch release(1);
  std::atomic<int> heightSeen{0};
  TLomoProcessor* engine = window.Engines().LomoProcessor.get();
  std::thread worker([&] {
    release.wait();
    heightSeen = engine->BitmapWithEffects().Height();  // still alive: the window waits for us
  });
  // The stopper lets the worker run and joins it. It refers to locals of this test, so the window
  // must be destroyed before the test returns, and the thread must be joined by then, as
  // destroying a joinable std::thread ends the program.
  window.AddThreadStopper([&] {
    release.count_down();
    worker.join();
  });
  window.close();
  EXPECT_FALSE(window.LastCloseOutcome()->workersFinished);
  // The close uses up its full number of wait steps on the manual clock, so giving up costs the
  // test no real time.
  EXPECT_EQ(clock_.Sleeps(), kCloseWaitSteps);
  EXPECT_FALSE(fs::exists(LastJpg()));
  EXPECT_EQ(online_.versionChecks, 1);
  EXPECT_EQ(online_.installerChecks, 1);
  // Still 0, so closing did not run the stopper; that is left to the window's destruction.
  EXPECT_EQ(heightSeen, 0);
  // Destroying the window runs the stopper while the engine still exists. The worker then reads
  // the height 60 of the result; had the engines gone first, it would have used freed memory.
  window_.reset();
  EXPECT_FALSE(worker.joinable());
  EXPECT_EQ(heightSeen, 60);
}

TEST_F(MainWindow, EscTwiceClosesWhenTheUserChoseSoBefore) {
  TQVSettings().SetSetting(QStringLiteral("AlwaysUseDoubleEscExit"), QStringLiteral("yes"));
  TfrmMorvanePhotosMain& window = Create();
  window.actClose()->trigger();
  EXPECT_FALSE(window.LastCloseOutcome());
  // The first trigger only starts the double press. Moving the manual clock by 400 ms keeps the
  // second one within the allowed gap, and the stored "yes" makes it close without asking.
  clock_.Advance(std::chrono::milliseconds(400));
  window.actClose()->trigger();
  EXPECT_TRUE(window.LastCloseOutcome());
}

TEST_F(MainWindow, TheNewestTemplateIsAskedForOffTheUiThreadAndLightsTheDiscoverButton) {
  // The stored id is what the user has already seen, and the button lights when the service's
  // newest id differs from it: 57 against 40 lights it, 57 against 57 does not. Offline the
  // service is not asked at all; when it answers with no id, it was asked once and the button
  // stays dark.
  struct Case {
    bool connected;
    std::optional<int> newest;
    const char* seen;
    bool lit;
  };
  for (const Case c : {Case{false, 57, "", false}, Case{true, std::nullopt, "", false}, Case{true, 57, "40", true},
                       Case{true, 57, "57", false}}) {
    online_.connected = c.connected;
    online_.newest = c.newest;
    online_.newestAsked = 0;
    TQVSettings().SetSetting(QStringLiteral("LastTemplateID"), QString::fromUtf8(c.seen));
    TfrmMorvanePhotosMain& window = Create();
    window.tmrShowSplashTimer();
    // Waits for the background question to end; without it the count and the button's colour would
    // be read while the answer may still be on its way.
    TThreadRuner::JoinLiveRunners();
    EXPECT_EQ(online_.newestAsked, c.connected ? 1 : 0) << c.seen;
    EXPECT_EQ(window.DiscoverButtonIsOrange(), c.lit) << c.seen;
  }
  EXPECT_FALSE(online_.askedOnUiThread);
}

TEST_F(MainWindow, AltF12SendsTheLogOffTheUiThreadOnlyWhenOnline) {
  TfrmMorvanePhotosMain& window = Create();
  AppendToLog(QStringLiteral("CloseQuery Error: disk full"));
  window.actSendErrorLog()->trigger();
  TThreadRuner::JoinLiveRunners();
  EXPECT_EQ(online_.uploads, 0);
  // The same window is used again, so the connection has to be checked at each trigger and not
  // remembered from the start.
  online_.connected = true;
  window.actSendErrorLog()->trigger();
  TThreadRuner::JoinLiveRunners();
  EXPECT_EQ(online_.uploads, 1);
  EXPECT_EQ(online_.uploaded, ReadWholeFile(ExceptionLogPath()));
  EXPECT_FALSE(online_.askedOnUiThread);
}

TEST_F(MainWindow, TheDiscoverButtonShowsTheSharedTemplateAndHidesItAgain) {
  using testing_support::FakeTemplateService;
  templates_->Share("Warm", "Anna", 57, testing_support::JpegBytes(300, 200, 40),
                    testing_support::JpegBytes(300, 200, 220), testing_support::RecordBytes());
  // An older id than the shared template's 57, so the button starts out orange.
  TQVSettings().SetSetting(QStringLiteral("LastTemplateID"), QStringLiteral("40"));
  online_.connected = true;
  online_.newest = 57;
  TfrmMorvanePhotosMain& window = Create();
  window.tmrShowSplashTimer();
  TThreadRuner::JoinLiveRunners();
  ASSERT_TRUE(window.DiscoverButtonIsOrange());
  TTemplateDiscoveryPreview* preview = window.DiscoveryPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->parentWidget(), &window);

  window.btnDiscoverNewTemplatesClick();
  // The preview loads asynchronously, so its label and the stored id are checked only once the
  // model is no longer busy.
  FakeTemplateService::RunUntil([&] { return !preview->Model().Busy(); });
  EXPECT_FALSE(window.DiscoverButtonIsOrange());
  // The window itself is not shown in this test, so isVisible() would be false for its children.
  // isVisibleTo asks whether the preview would show if the window did.
  EXPECT_TRUE(preview->isVisibleTo(&window));
  EXPECT_EQ(preview->lblTemplate()->text(), "Anna > Warm");
  EXPECT_EQ(preview->x(), kDiscoveryPreviewLeft);
  EXPECT_LE(preview->geometry().bottom(), window.height());
  // Opening the preview stores the newest id as seen, which is also why the button has lost its
  // colour and a later start with 57 would leave it dark.
  EXPECT_EQ(TQVSettings().GetSetting(QStringLiteral("LastTemplateID")), "57");

  window.btnDiscoverNewTemplatesClick();
  EXPECT_FALSE(preview->isVisibleTo(&window));
  // One request for template 1 in total: the second click just hides the preview and asks the
  // service nothing.
  EXPECT_EQ(templates_->askedTemplateNos, std::vector<int>{1});

  // Offline, the buttons do nothing.
  online_.connected = false;
  window.btnDiscoverNewTemplatesClick();
  EXPECT_FALSE(preview->isVisibleTo(&window));
  EXPECT_EQ(templates_->askedTemplateNos.size(), 1u);
}

TEST_F(MainWindow, ShareTemplateSaysWhenTheServiceIsNotSetUpAndOtherwiseLogsAMissingTemplate) {
  std::vector<std::string> logged;
  // Takes the place of the sink from SetUp, so the lines are collected in memory here instead of
  // going to the log file.
  SetLogSink([&](const std::string& line) { logged.push_back(line); });
  online_.connected = true;
  templates_configured_ = false;
  TfrmMorvanePhotosMain& unconfigured = Create();
  unconfigured.actShareTemplate()->trigger();
  EXPECT_EQ(unconfigured.lblInformation()->text(), "The template service is not configured.");
  EXPECT_TRUE(templates_->askedMD5s.empty());

  // No template selected: reading the file fails, which is logged, and the command is
  // enabled again.
  templates_configured_ = true;
  TfrmMorvanePhotosMain& window = Create();
  window.actShareTemplate()->trigger();
  EXPECT_TRUE(window.actShareTemplate()->isEnabled());
  EXPECT_TRUE(templates_->askedMD5s.empty());
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const std::string& line) { return line.find("Share template") != std::string::npos; }));
  // A busy pointer set for the command must be taken off on the failure path too; null means that
  // no override is left.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, ALeftPressTakesTheFocusFromAMetadataBox) {
  TfrmMorvanePhotosMain& window = Create();
  auto* keywords = new QLineEdit(&window);
  window.AddFocusReleasingEditBox(keywords);
  window.show();
  QApplication::setActiveWindow(&window);
  keywords->setFocus(Qt::MouseFocusReason);
  // Without real focus the final check would pass for the wrong reason, so the test is skipped
  // instead.
  if (QApplication::focusWidget() != keywords) GTEST_SKIP() << "this platform gives no focus";
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press goes to the picture, not to the box, so the focus can leave only because the window
  // watches presses on other widgets and knows the box from its registration above.
  QCoreApplication::sendEvent(window.imgLomoPhoto(), &press);
  EXPECT_FALSE(keywords->hasFocus());
}

// An event handler that fails the way a bug would.
class ThrowingWidget : public QWidget {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Access violation in a slider");
    return QWidget::event(event);
  }
};

TEST_F(MainWindow, AnExceptionOfAnEventHandlerIsLoggedAndGoesNoFurther) {
  ThrowingWidget widget;
  QEvent event(QEvent::User);
  // Qt does not catch exceptions from handlers itself. sendEvent passes through the application
  // object's notify, which is where the exception has to be stopped and logged; no main window
  // takes part.
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&widget, &event));
  const std::string log = ReadWholeFile(ExceptionLogPath());
  // The message must follow a colon and end its line, so the text is logged unchanged with nothing
  // added after it.
  EXPECT_NE(log.find(": Access violation in a slider\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace quintaro
