/*
 * Drives the preview of shared templates against an in-memory template service, with no network
 * involved. The fixture builds an environment whose callbacks record imports, list refreshes and
 * messages, and the tests compare these records with what the preview shows. A click on the
 * discover, next or prior button starts work that ends later, so WaitIdle has to run before the
 * result is checked. Failures are expected to reach the user as one message and to leave the
 * preview's visibility unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <stdexcept>

#include "fake_template_service.h"
#include "dialogs/template_discovery_window.h"
#include "picture_bytes.h"
#include "qt_application.h"
#include "services/templates/last_template_id.h"
#include "services/settings/qv_settings.h"
#include "services/templates/template_store.h"

namespace quintaro {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The callbacks capture the fixture and the settings are passed as a raw pointer, so a preview
// must not outlive the test body that creates it.
class DiscoveryPreview : public testing::Test {
 protected:
  // One test calls this again to get a fresh service and settings. It leaves the recorded
  // messages, imports and refreshes alone, so a caller that needs them empty must clear them.
  void SetUp() override {
    Application();
    main_.resize(1200, 800);
    service_ = std::make_shared<FakeTemplateService>();
    // This one is shared first and is the first to be shown. The two templates have pictures of
    // different sizes, so a step between them must also resize the preview.
    service_->Share("Warm", "Anna", 57, JpegBytes(300, 200, 40), JpegBytes(300, 200, 220), RecordBytes());
    service_->Share("Cold", "Bob", 41, JpegBytes(150, 100, 90), JpegBytes(150, 100, 120), RecordBytes());
    settings_ = std::make_unique<TQVSettings>();
  }

  TDiscoveryEnvironment Environment(bool configured = true) {
    TDiscoveryEnvironment environment;
    environment.service = service_;
    environment.downloads = service_;
    environment.configured = configured;
    environment.settings = settings_.get();
    environment.workFolder = home_.path();
    // Stands in for the real import: it keeps the file name and returns it without its extension,
    // so Warm.qtp gives Warm.
    environment.importTemplate = [this](const fs::path& file) {
      imported_.push_back(file.filename().string());
      return file.stem().string();
    };
    environment.refreshTemplateList = [this] { ++refreshes_; };
    environment.showInformation = [this](const QString& text) { shown_.push_back(text); };
    return environment;
  }

  // Qt returns null here only when no override cursor is left, so this also proves that each wait,
  // failed ones included, took back the cursor it may have set.
  void WaitIdle(const TTemplateDiscoveryPreview& preview) {
    FakeTemplateService::RunUntil([&] { return !preview.Model().Busy(); });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  // Members are initialised in the order they are declared, and Qt aborts when a QWidget is built
  // before the application exists. This must therefore stay above main_; the call in SetUp would
  // come too late.
  bool application_ = (Application(), true);
  TempHome home_;
  QWidget main_;
  std::shared_ptr<FakeTemplateService> service_;
  std::unique_ptr<TQVSettings> settings_;
  std::vector<std::string> imported_;
  std::vector<QString> shown_;
  int refreshes_ = 0;
};

TEST_F(DiscoveryPreview, ShowsTheTemplateSizedFromItsBeforePictureAtTheLeftOfTheSettings) {
  TTemplateDiscoveryPreview preview(Environment(), &main_);
  EXPECT_FALSE(preview.isVisibleTo(&main_));
  EXPECT_EQ(preview.palette().color(QPalette::Window), QColor(44, 44, 44));
  preview.DiscoverButtonClick(500);
  EXPECT_FALSE(preview.btnNext()->isEnabled());  // while it waits
  WaitIdle(preview);
  EXPECT_TRUE(preview.isVisibleTo(&main_));
  EXPECT_TRUE(preview.btnNext()->isEnabled());
  EXPECT_EQ(preview.lblTemplate()->text(), "Anna > Warm");
  // The height is that of the picture plus 24: 200 + 24 here, and 100 + 24 for the second
  // template.
  EXPECT_EQ(preview.size(), QSize(300, 224));
  // The top: the smaller of (main height - preview height) and the limit.
  EXPECT_EQ(preview.pos(), QPoint(241, 500));
  // The number of the template on show is kept in the settings as text.
  EXPECT_EQ(settings_->GetSetting(kLastTemplateIdSetting), "57");

  preview.btnNext()->click();
  WaitIdle(preview);
  EXPECT_EQ(preview.lblTemplate()->text(), "Bob > Cold");
  EXPECT_EQ(preview.size(), QSize(150, 124));
  EXPECT_EQ(preview.pos(), QPoint(241, 500));

  // With a height of 560 the room above the preview is 560 - 224 = 336, which is below the limit
  // of 500 and so becomes the top. Before, 800 - 224 = 576 and 800 - 124 = 676 were both above it.
  main_.resize(1200, 560);
  preview.btnPrior()->click();
  WaitIdle(preview);
  EXPECT_EQ(preview.pos(), QPoint(241, 560 - 224));

  // The discover button again hides it; the close button too.
  preview.DiscoverButtonClick(500);
  EXPECT_FALSE(preview.isVisibleTo(&main_));
  // A press while the preview is hidden loads again, hence the second wait; the press that hid it
  // needed none.
  preview.DiscoverButtonClick(500);
  WaitIdle(preview);
  EXPECT_TRUE(preview.isVisibleTo(&main_));
  preview.btnClose()->click();
  EXPECT_FALSE(preview.isVisibleTo(&main_));
}

TEST_F(DiscoveryPreview, TheBeforePictureShowsWhileTheMouseIsOverThePicture) {
  TTemplateDiscoveryPreview preview(Environment(), &main_);
  preview.DiscoverButtonClick(0);
  WaitIdle(preview);
  EXPECT_FALSE(preview.ShowingBefore());
  // The events go straight to the picture, so the test does not depend on where the real pointer
  // is. sendEvent returns after the event is handled, so the state can be read at once.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(preview.imgTemplate(), &enter);
  EXPECT_TRUE(preview.ShowingBefore());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(preview.imgTemplate(), &leave);
  EXPECT_FALSE(preview.ShowingBefore());
}

TEST_F(DiscoveryPreview, DownloadImportsAndRefreshesTheTemplateList) {
  TTemplateDiscoveryPreview preview(Environment(), &main_);
  // With no template on show the click must do nothing. The import list checked at the end would
  // also reveal a late effect, as it must hold exactly one name.
  preview.btnDownloadClick();  // nothing shown yet
  EXPECT_TRUE(imported_.empty());
  preview.DiscoverButtonClick(0);
  WaitIdle(preview);
  // The import and the refresh are done when the click returns, so no wait is needed.
  preview.btnDownload()->click();
  EXPECT_EQ(imported_, std::vector<std::string>{"Warm.qtp"});
  EXPECT_EQ(refreshes_, 1);
}

TEST_F(DiscoveryPreview, WithoutAServiceTheCommandSaysSo) {
  TTemplateDiscoveryPreview preview(Environment(false), &main_);
  preview.DiscoverButtonClick(0);
  // The refusal comes before the service is asked for anything, so the message is there without a
  // wait.
  EXPECT_EQ(shown_, std::vector<QString>{"The template service is not configured."});
  EXPECT_TRUE(service_->askedTemplateNos.empty());
  EXPECT_FALSE(preview.isVisibleTo(&main_));
}

TEST_F(DiscoveryPreview, AFailedStepIsToldAndTheWindowStaysAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString shown;
  };
  const QString lead = "The shared template could not be shown: ";
  // The first two cases make the service itself fail. The third leaves its answer good and removes
  // one picture, so the failure comes from the download that follows.
  const std::vector<Case> cases = {
      {"HTTP 500", [&] { service_->failure = "the web service answered HTTP 500"; },
       lead + "the web service answered HTTP 500"},
      {"the time-out", [&] { service_->failure = "the web service did not answer in 30 s"; },
       lead + "the web service did not answer in 30 s"},
      {"a missing picture", [&] { service_->files.erase("http://h/57/Before.jpg"); },
       lead + "http://h/57/Before.jpg: HTTP 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: this replaces the service, so it must run before the case spoils it and
    // before Environment() hands it to the preview. It also removes the damage done by the case
    // before.
    SetUp();
    shown_.clear();
    c.arrange();
    TTemplateDiscoveryPreview preview(Environment(), &main_);
    preview.DiscoverButtonClick(0);
    WaitIdle(preview);
    EXPECT_FALSE(preview.isVisibleTo(&main_));
    EXPECT_EQ(shown_, std::vector<QString>{c.shown});
  }
}

TEST_F(DiscoveryPreview, ADownloadThatIsNoTemplateIsToldAndNothingIsImported) {
  TDiscoveryEnvironment environment = Environment();
  // The return type has to be written out: a body that only throws would be deduced as void, which
  // does not fit a callback that returns a string.
  environment.importTemplate = [](const fs::path&) -> std::string { throw std::runtime_error("not a template"); };
  TTemplateDiscoveryPreview preview(std::move(environment), &main_);
  preview.DiscoverButtonClick(0);
  WaitIdle(preview);
  // The template itself loads without trouble; the import is the only step that fails, and it
  // needs a template on show.
  ASSERT_TRUE(preview.isVisibleTo(&main_));
  preview.btnDownload()->click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(shown_[0].startsWith("The shared template could not be downloaded: ")) << shown_[0].toStdString();
  EXPECT_NE(shown_[0].indexOf("not a template"), -1);
  EXPECT_TRUE(preview.isVisibleTo(&main_));
}

}  // namespace
}  // namespace quintaro
