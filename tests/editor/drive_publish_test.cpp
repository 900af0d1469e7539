/*
 * Publishes a picture through a table of replaceable calls and a fake photo service, then checks
 * what was rendered, uploaded, shown and reported. The fixture's calls write into its own lists
 * and counter, which the cases read afterwards. By default the background work runs inline, so a
 * command has ended when Publish returns. One case empties that call and pumps a queued dispatcher
 * instead, and another empties the render call to get a real picture. Cases adjust the calls
 * before their first Publish, because that builds the model from them.
 */
#include <gtest/gtest.h>


#include <fstream>
#include <thread>

#include "editor/publish/drive_publish.h"
#include "platform/image_file.h"
#include "engine/thread_runner.h"
#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "fake_photo_service.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

struct Rendered {
  fs::path source, target;
  int height = 0, quality = 0;
};

// The calls capture this fixture's address, so it must stay where it was built. The model is
// declared after the folder, the drive and the calls, and so is destroyed before them.
struct PublishFixture {
  PublishFixture() {
    calls.drive = drive;
    calls.temporaryFolder = temp.path();
    calls.render = [this](const fs::path& source, const TLomoProcessorParamsV2&, const fs::path& target, int height,
                          int quality) {
      // Notes the request, then leaves a file at the target as a real render would. Its text is no
      // picture, so a size can be read back only where this call is replaced.
      renders.push_back({source, target, height, quality});
      std::ofstream(target) << "jpeg";
    };
    // The work and its end at once, on this thread.
    calls.runInBackground = [](std::function<void()> work, std::function<void(std::exception_ptr)> finished) {
      // Stays null when the work succeeds; a throw is handed to the end handler instead of leaving
      // Publish.
      std::exception_ptr failure;
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      finished(failure);
    };
    calls.showInformation = [this](const QString& text) { shown.push_back(text); };
    // Counts on as +1 and off as -1: 0 at the end means balanced, while two ons and one off would
    // leave 1.
    calls.setWaitCursor = [this](bool on) { waitCursor += on ? 1 : -1; };
    // Texts other than the folder name come back unchanged, so messages can be compared in
    // English.
    calls.translate = [](const QString& text) { return text == "Pictures" ? QStringLiteral("Obrazki") : text; };
    calls.finished = [this](TDrivePublishOutcome outcome) { outcomes.push_back(outcome); };
  }
  TDrivePublish& Model() {
    if (!model) model = std::make_unique<TDrivePublish>(calls);
    return *model;
  }
  void Publish() { Model().Publish(source, NeutralParams()); }

  testing_support::TempFolder temp;
  std::shared_ptr<testing_support::FakePhotoService> drive = std::make_shared<testing_support::FakePhotoService>();
  TDrivePublishCalls calls;
  std::unique_ptr<TDrivePublish> model;
  fs::path source = "/pictures/Quintaro/a.prepared.jpg";
  std::vector<Rendered> renders;
  std::vector<QString> shown;
  std::vector<TDrivePublishOutcome> outcomes;
  int waitCursor = 0;
};

const QString kSent = QStringLiteral("Image has been sent to your SkyDrive account");

// With valid tokens the refresh is set to fail, so the tokens alone must be enough; in the second
// case only the refresh can avoid a sign-in.
TEST(DrivePublish, SignedInTheRenderedPictureGoesIntoThePicturesFolder) {
  struct Case {
    const char* name;
    bool valid, refreshWorks;
  } cases[] = {{"valid tokens", true, false}, {"renewed tokens", false, true}};
  for (const Case& c : cases) {
    PublishFixture f;
    f.drive->tokensValid = c.valid;
    f.drive->refreshWorks = c.refreshWorks;
    f.Publish();
    ASSERT_EQ(f.renders.size(), 1u) << c.name;
    EXPECT_EQ(f.renders[0].source, f.source);
    // Named like the engine's current source file, in the temporary folder.
    EXPECT_EQ(f.renders[0].target, f.temp.path() / "a.prepared.jpg");
    EXPECT_EQ(f.renders[0].height, 1200);
    EXPECT_EQ(f.renders[0].quality, 95);
    ASSERT_EQ(f.drive->uploads.size(), 1u) << c.name;
    EXPECT_EQ(f.drive->uploads[0].first, "p");
    EXPECT_EQ(f.drive->uploads[0].second.toStdString(), (f.temp.path() / "a.prepared.jpg").string());
    EXPECT_EQ(f.shown, std::vector<QString>{kSent}) << c.name;
    EXPECT_EQ(f.drive->signIns, 0) << c.name;
    EXPECT_EQ(f.waitCursor, 0) << c.name;
    EXPECT_FALSE(f.Model().Busy());
  }
}

// A sign-in ends the command without an upload or a message; the picture goes out only when the
// user publishes again.
TEST(DrivePublish, WithoutWorkingTokensTheFirstCommandOnlySignsInAndTheSecondUploads) {
  PublishFixture f;
  f.Publish();
  EXPECT_EQ(f.drive->signIns, 1);
  EXPECT_TRUE(f.drive->uploads.empty());
  EXPECT_TRUE(f.shown.empty());
  EXPECT_EQ(f.outcomes.back(), TDrivePublishOutcome::SigningIn);
  EXPECT_EQ(f.waitCursor, 0);

  f.drive->tokensValid = true;  // the browser sign-in has ended
  f.Publish();
  EXPECT_EQ(f.drive->signIns, 1);
  EXPECT_EQ(f.drive->uploads.size(), 1u);
  EXPECT_EQ(f.shown, std::vector<QString>{kSent});
}

// The render count shows how far each command got: a missing folder or a refused upload is met
// after the render (1), a missing client id before it (0).
TEST(DrivePublish, FailuresSendNothingAndSaySo) {
  struct Case {
    const char* name;
    std::function<void(PublishFixture&)> arrange;
    TDrivePublishOutcome outcome;
    QString message;
    std::size_t renders;
  } cases[] = {
      {"a drive without folders", [](PublishFixture& f) { f.drive->folders.clear(); },
       TDrivePublishOutcome::NoFolder, "Your SkyDrive account has no folder to put the image in", 1},
      {"a refused upload", [](PublishFixture& f) { f.drive->uploadRefused = true; }, TDrivePublishOutcome::Failed,
       "The image could not be sent to your SkyDrive account", 1},
      {"a failed render",
       [](PublishFixture& f) {
         // Replaces the recording call, so the count stays 0 although a render was tried.
         f.calls.render = [](const fs::path&, const TLomoProcessorParamsV2&, const fs::path&, int, int) {
           throw std::runtime_error("unreadable");
         };
       },
       TDrivePublishOutcome::Failed, "The image could not be sent to your SkyDrive account", 0},
      {"no client id", [](PublishFixture& f) { f.drive->configured = false; }, TDrivePublishOutcome::NotConfigured,
       "OneDrive is not configured.", 0},
  };
  for (const Case& c : cases) {
    PublishFixture f;
    f.drive->tokensValid = true;
    c.arrange(f);
    std::vector<std::string> log;
    // The sink refers to this pass's log, so it must be removed before the log goes out of scope.
    SetLogSink([&](const std::string& line) { log.push_back(line); });
    f.Publish();
    SetLogSink({});
    EXPECT_TRUE(f.drive->uploads.empty()) << c.name;
    EXPECT_EQ(f.renders.size(), c.renders) << c.name;
    EXPECT_EQ(f.outcomes, std::vector<TDrivePublishOutcome>{c.outcome}) << c.name;
    EXPECT_EQ(f.shown, std::vector<QString>{c.message}) << c.name;
    EXPECT_EQ(f.waitCursor, 0) << c.name;
    if (c.outcome == TDrivePublishOutcome::Failed) {
      EXPECT_EQ(log.size(), 1u) << c.name;
    }
  }
}

TEST(DrivePublish, TheWorkRunsAsideAndTheBrowserSignInOnTheUiThread) {
  auto dispatcher = std::make_shared<QueuedDispatcher>();
  InstallDispatcher(dispatcher);
  PublishFixture f;
  f.calls.runInBackground = {};  // the program's thread runner
  f.Publish();
  // A second command while the first runs does nothing.
  f.Publish();
  EXPECT_TRUE(dispatcher->PumpUntil([&] { return !f.outcomes.empty(); }));
  // The worker fills the fixture's lists, so it is joined before they are read here.
  TThreadRuner::JoinLiveRunners();
  // The render runs even though this command ends in a sign-in; had the second command been
  // accepted, there would be 2.
  EXPECT_EQ(f.renders.size(), 1u);
  EXPECT_EQ(f.drive->signIns, 1);
  EXPECT_EQ(f.drive->signInThread, std::this_thread::get_id());

  f.drive->tokensValid = true;
  f.Publish();
  // The first command's outcome is still in the list, so the second one makes 2.
  EXPECT_TRUE(dispatcher->PumpUntil([&] { return f.outcomes.size() == 2; }));
  TThreadRuner::JoinLiveRunners();
  EXPECT_NE(f.drive->uploadThread, std::this_thread::get_id());
  EXPECT_EQ(f.drive->uploads.size(), 1u);
  EXPECT_EQ(f.waitCursor, 0);
  InstallDispatcher(nullptr);
}

TEST(DrivePublish, TheOwnEngineRendersThePictureAt1200PixelsHigh) {
  testing_support::TempFolder temp;
  const fs::path source = temp / "chelsea.jpg";
  // Works on a copy, leaving the shared test data alone. The result keeps the file name but goes
  // to the fixture's own folder, so it cannot overwrite its source.
  fs::copy_file(fs::path(QUINTARO_TESTDATA_DIR) / "chelsea.jpg", source);
  PublishFixture f;
  f.drive->tokensValid = true;
  // With no render call given, the model uses its own engine.
  f.calls.render = {};
  f.source = source;
  f.Publish();
  ASSERT_EQ(f.drive->uploads.size(), 1u) << (f.shown.empty() ? "" : f.shown[0].toStdString());
  EXPECT_EQ(ReadPictureSize(f.drive->uploads[0].second.toStdString()).height, 1200);
  EXPECT_EQ(f.drive->uploads[0].second.toStdString(), (f.temp.path() / "chelsea.jpg").string());
}

}  // namespace
}  // namespace quintaro
