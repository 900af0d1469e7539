// The publish commands over a fake host and fake photo services, without the main window.

#include <gtest/gtest.h>

#include <vector>

#include "editor/publish/publish_controller.h"
#include "fake_photo_service.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/settings/qv_settings.h"

namespace quintaro {
namespace {

using testing_support::FakePhotoService;

// Records what the controller asks of its host instead of opening dialogs, so a test can compare
// the whole list of requests.
struct FakePublishHost : TPublishHost {
  void Export(TExportTarget target) override { exports.push_back(target); }
  void ShowInformation(const QString& text) override { shown.push_back(text); }
  // Counts up for on and down for off: 0 at the end means that the calls were balanced, and a
  // cursor left on would give 1.
  void SetWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
  void OpenBrowser(const QUrl&) override {}
  std::vector<TExportTarget> exports;
  std::vector<QString> shown;
  int waitCursor = 0;
};

// Owns everything the controller works on. The controller sees later changes to the state and
// calls this very host, so the fixture has to outlive it; the tests declare the fixture first for
// that reason.
struct PublishControllerFixture {
  std::shared_ptr<TPublishController> Make() {
    // Ignores the settings and hands out the shared fakes, so the services a test configures and
    // inspects are the ones the controller uses.
    return std::make_shared<TPublishController>(state, settings, dictionary, host, [this](const TQVSettings&) {
      return TPhotoServiceSet{facebook, picasa, drive};
    });
  }
  TEditorState state;
  TQVSettings settings;
  TranslationDictionary dictionary{QStringLiteral("Quintaro")};
  FakePublishHost host;
  std::shared_ptr<FakePhotoService> facebook = std::make_shared<FakePhotoService>();
  std::shared_ptr<FakePhotoService> picasa = std::make_shared<FakePhotoService>();
  std::shared_ptr<FakePhotoService> drive = std::make_shared<FakePhotoService>();
};

TEST(PublishController, TheAlbumCommandsOpenTheExportWithTheirServiceAndTheTableRunsThem) {
  PublishControllerFixture f;
  const auto publish = f.Make();
  EXPECT_EQ(publish->Services().drive, f.drive);
  ASSERT_NE(publish->Links(), nullptr);
  // Calls each entry through its member function pointer, in table order; the expected exports
  // below therefore fix that order too, Facebook before Picasa.
  for (const TPublishController::TCommand& command : TPublishController::Commands()) ((*publish).*command.run)();
  // The drive command without a picture does nothing.
  EXPECT_EQ(f.host.exports, (std::vector<TExportTarget>{TExportTarget::etFacebook, TExportTarget::etPicasa}));
  EXPECT_TRUE(f.host.shown.empty());
  EXPECT_FALSE(publish->Drive().Busy());
}

TEST(PublishController, TheDriveCommandOnAPictureReachesTheDriveAndSaysWhenItIsNotConfigured) {
  PublishControllerFixture f;
  f.drive->configured = false;
  const auto publish = f.Make();
  // Set after the controller was made: the command has to read the file name when it runs, not
  // when the controller is built.
  f.state.sFileName = "/pictures/a.jpg";
  publish->PublishOnSkyDrive();
  EXPECT_EQ(f.host.shown, (std::vector<QString>{QStringLiteral("OneDrive is not configured.")}));
  // The refusal must leave no wait cursor behind, whether or not it was switched on along the way.
  EXPECT_EQ(f.host.waitCursor, 0);
  EXPECT_TRUE(f.drive->uploads.empty());
}

}  // namespace
}  // namespace quintaro
