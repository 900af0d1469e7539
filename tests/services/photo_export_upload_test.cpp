/*
 * These tests run exports and uploads end to end against a fake local server, to see how service
 * failures are counted and logged. The two export tests pass TPhotoServiceLinks and a stub
 * renderer to RunExport through TExportEnvironment, then check the counts, the log and the
 * requests. The last test signs in to a drive service, renews its tokens and uploads, with marked
 * secrets in the replies, and then searches the log and the home folder for the mark. Tokens are
 * saved through a TTokenKeeper, and LogCapture has to exist before the steps whose lines are
 * checked.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QUrlQuery>

#include <fstream>
#include <iterator>

#include "core_application.h"
#include "fake_web_service.h"
#include "memory_secret_store.h"
#include "platform/log.h"
#include "services/export/batch_export.h"
#include "services/photo_services/drive_upload.h"
#include "services/photo_services/facebook_client.h"
#include "services/photo_services/google_photos_client.h"
#include "services/photo_services/oauth_tokens.h"
#include "services/export/photo_service_links.h"
#include "services/photo_services/photo_service_set.h"
#include "services/settings/qv_settings.h"
#include "services/photo_services/rest_call.h"
#include "sidecar_fixtures.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeWebService;
using testing_support::LogCapture;
using testing_support::MemorySecretStore;
using testing_support::WebAnswer;

WebAnswer Json(const QByteArray& body, int status = 200) {
  WebAnswer answer(body, status);
  answer.contentType = "application/json";
  return answer;
}

// Writes a few bytes where the picture would go.
class StubRenderer : public TExportRenderer {
 public:
  void Load(const fs::path&, int) override {}
  int PreparedHeight() const override { return 20; }
  void SetWaterMarkSettings(const TExportSettings&) override {}
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // anything uploads the file.
  void Save(const fs::path& file, int, int) override { std::ofstream(file) << "jpeg bytes"; }
};

TEST(PhotoExportUpload, UploadsThatStallOrAreRefusedCountAsFailedPictures) {
  struct Case {
    const char* name;
    WebAnswer upload;
  } cases[] = {
      {"a server that never answers", WebAnswer("", 200, WebAnswer::Delivery::Stall)},
      {"413", WebAnswer("too large", 413)},
      {"500", WebAnswer("", 500)},
  };
  for (const Case& c : cases) {
    // Qt's networking needs an application object, so this comes before the server.
    testing_support::CoreApplication();
    FakeWebService server;
    // The album list is answered normally, so the failure comes from sending the bytes and not
    // from finding the album.
    server.AnswerPath("/v1/albums?pageSize=50&excludeNonAppCreatedData=true",
                      Json(R"({"albums":[{"id":"a1","title":"Trip"}]})"));
    server.AnswerPath("/v1/uploads", c.upload);
    TPhotoServiceSetup setup;
    setup.oauth = {QUrl(server.Address("authorize")), QUrl(server.Address("token")), "client-2", "photos"};
    setup.apiBase = QUrl(server.BaseAddress());
    // The stalled server sends no answer, so this limit is what ends that case. At 300 ms a wait,
    // the run stays well under the 5000 ms checked below.
    setup.limits.timeout = std::chrono::milliseconds(300);
    setup.keeper = std::make_shared<TTokenKeeper>(nullptr);
    setup.keeper->Save("Google Photos", {"kept", "r", QDateTime::currentDateTimeUtc().addSecs(3600)});
    auto links = std::make_shared<TPhotoServiceLinks>(nullptr, std::make_shared<TGooglePhotosClient>(setup));

    testing_support::TempFolder folder;
    const fs::path picture = folder / "a.jpg";
    // The content need not be a real picture, because StubRenderer does not read it.
    std::ofstream(picture) << "source";
    TExportSettings settings;
    settings.OutputDirectory = folder.path();
    settings.PicasaAlbum = "Trip";
    settings.Cancelled = false;
    TExportEnvironment environment;
    environment.Now = [] { return QDateTime::currentDateTime(); };
    environment.NewRenderer = [] { return std::make_unique<StubRenderer>(); };
    environment.Uploads = links;

    LogCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    // The flag stays false, so a failed picture cannot be put down to a stopped export.
    const std::atomic<bool> stop{false};
    const TExportRunResult result = RunExport({picture}, settings, environment, stop, {});
    EXPECT_LT(elapsed.elapsed(), 5000) << c.name;
    EXPECT_EQ(result.Failed, 1) << c.name;
    // A picture whose upload fails counts as failed and not as written, even though the renderer
    // can save its file.
    EXPECT_EQ(result.Written, 0) << c.name;
    EXPECT_TRUE(ExportFinishedMessage(result, 1).contains("1 of 1")) << c.name;
    // One failed picture leaves one line in the log.
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
  }
}

TEST(PhotoExportUpload, AFacebookAlbumGoneFromTheServiceStopsTheExportBeforeTheFirstPicture) {
  testing_support::CoreApplication();
  FakeWebService server;
  // The service knows just the album "Other", so the "QUINTARO trip" asked for below is not found.
  server.AnswerPath("/me/albums?fields=id,name&limit=500", Json(R"({"data":[{"id":"a1","name":"Other"}]})"));
  TPhotoServiceSetup setup;
  setup.oauth = {QUrl(server.Address("authorize")), QUrl(server.Address("token")), "client-3", "user_photos"};
  setup.apiBase = QUrl(server.BaseAddress());
  setup.keeper = std::make_shared<TTokenKeeper>(nullptr);
  setup.keeper->Save("Facebook", {"kept", "r", QDateTime::currentDateTimeUtc().addSecs(3600)});
  auto links = std::make_shared<TPhotoServiceLinks>(std::make_shared<TFacebookClient>(setup), nullptr);

  testing_support::TempFolder folder;
  std::vector<fs::path> pictures;
  for (const char* name : {"a.jpg", "b.jpg"}) {
    pictures.push_back(folder / name);
    std::ofstream(pictures.back()) << "source";
  }
  TExportSettings settings;
  settings.OutputDirectory = folder.path();
  settings.FacebookAlbum = "QUINTARO trip";
  settings.Cancelled = false;
  int renderers = 0;
  TExportEnvironment environment;
  environment.Now = [] { return QDateTime::currentDateTime(); };
  // Counting the renderers shows whether work on any picture began.
  environment.NewRenderer = [&] {
    ++renderers;
    return std::make_unique<StubRenderer>();
  };
  environment.Uploads = links;
  LogCapture log;
  const std::atomic<bool> stop{false};
  const TExportRunResult result = RunExport(pictures, settings, environment, stop, {});
  // Both pictures count as failed although neither was started, and the log holds one line for the
  // whole export, not one for each picture.
  EXPECT_EQ(result.Failed, 2);
  EXPECT_EQ(result.Written, 0);
  EXPECT_EQ(renderers, 0);
  EXPECT_EQ(log.Lines().size(), 1u);
  // With nothing but GET requests, no picture was sent and no album was created.
  for (const auto& request : server.Requests()) EXPECT_EQ(request.method, "GET") << request.path.toStdString();
}

// Builds the JSON of a token reply, with the lifetime in seconds. TokenReply("A", "R", 30) gives
// {"access_token":"A","refresh_token":"R","expires_in":30}. The texts are not escaped, so they
// must not contain quotes or backslashes.
QByteArray TokenReply(const char* access, const char* refresh, int lifetime) {
  return QByteArray(R"({"access_token":")") + access + R"(","refresh_token":")" + refresh +
         R"(","expires_in":)" + QByteArray::number(lifetime) + "}";
}

// Every file under `folder` whose bytes hold `text`.
std::vector<fs::path> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. Binary mode leaves the bytes as they are on disk.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

TEST(PhotoExportUpload, NoTokenOrCodeReachesTheLogOrTheSettingsFile) {
  testing_support::CoreApplication();
  // Made before the settings, so that their file lands in this folder, which is searched at the
  // end.
  testing_support::TempHome home;
  FakeWebService server;
  server.AnswerPath("/v1.0/me/drive/root/children", Json(R"({"value":[{"id":"p","name":"Pictures","folder":{}}]})"));
  server.AnswerPath("/v1.0/me/drive/items/p:/a.jpg:/content", Json(R"({"id":"new"})", 201));
  // The first tokens are nearly spent, so the upload renews them.
  server.AnswerPath("/token", Json(TokenReply("access-SECRET-1", "refresh-SECRET-1", 30)));
  TQVSettings settings;
  settings.SetSetting("OneDriveClientId", "client-1");
  settings.SetSetting("OneDriveAuthorizeAddress", server.Address("authorize"));
  settings.SetSetting("OneDriveTokenAddress", server.Address("token"));
  settings.SetSetting("OneDriveApiAddress", server.Address("v1.0/"));
  auto store = std::make_shared<MemorySecretStore>();
  std::vector<QUrl> browser;
  TPhotoServiceSetCalls calls;
  calls.secrets = store;
  // The address is kept here instead of being opened, so the test can play the part of the sign-in
  // page.
  calls.openBrowser = [&](const QUrl& address) { browser.push_back(address); };
  const TPhotoServiceSet services = MakePhotoServices(settings, calls);
  ASSERT_TRUE(services.drive->Configured());
  testing_support::TempFolder folder;
  const QString picture = QString::fromStdString((folder / "a.jpg").string());
  std::ofstream(picture.toStdString()) << "jpeg";

  // Capturing starts before the sign-in, so the code and the first tokens are covered too.
  LogCapture log;
  // The store is still empty, so the upload starts a sign-in and returns without sending the
  // picture.
  ASSERT_EQ(UploadToDrive(*services.drive, picture, "Pictures"), TDriveUploadOutcome::SigningIn);
  ASSERT_EQ(browser.size(), 1u);
  const QUrlQuery asked(browser[0]);
  // Both values are percent-encoded inside the address. The redirect has to be decoded to be
  // usable as a URL, and the state has to come back as it was sent.
  QUrl back(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
  QUrlQuery answer;
  answer.addQueryItem("code", "code-SECRET");
  answer.addQueryItem("state", asked.queryItemValue("state", QUrl::FullyDecoded));
  back.setQuery(answer);
  // Stands in for the browser following the redirect with the code.
  RestCall("GET", QNetworkRequest(back));
  QDeadlineTimer deadline(5000);
  // The code is exchanged for tokens while events are processed, so the loop keeps the event loop
  // turning until the store holds them, for at most five seconds. The keeper made here reads the
  // same store that the services write to.
  while (!deadline.hasExpired() && !TTokenKeeper(store).Load("OneDrive"))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(TTokenKeeper(store).Load("OneDrive")->access, "access-SECRET-1");

  // A refused renewal first (its status is logged), then one that works.
  server.AnswerPath("/token", Json(R"({"error":"invalid_grant","refresh_token":"refresh-SECRET-1"})", 400));
  // The refusal's body repeats the refresh token, so logging that body would fail the search
  // below.
  EXPECT_FALSE(services.drive->RefreshAccess());
  server.AnswerPath("/token", Json(TokenReply("access-SECRET-2", "refresh-SECRET-2", 3600)));
  EXPECT_EQ(UploadToDrive(*services.drive, picture, "Pictures"), TDriveUploadOutcome::Uploaded);
  // The renewal's reply brought a new refresh token, which must replace the first one in the
  // store.
  EXPECT_EQ(TTokenKeeper(store).Load("OneDrive")->refresh, "refresh-SECRET-2");
  // A refused upload is logged by its caller with the error's text.
  server.AnswerPath("/v1.0/me/drive/items/p:/a.jpg:/content", Json(R"({"error":"access-SECRET-2"})", 401));
  try {
    UploadToDrive(*services.drive, picture, "Pictures");
    ADD_FAILURE() << "the refused upload was not reported";
  } catch (const TPhotoServiceError& error) {
    // The service's reply contains the access token, so an error text that quoted the reply would
    // put it in the log.
    LogLine(error.what());
  }

  // An empty log would let the loop below pass without checking anything.
  EXPECT_FALSE(log.Lines().empty());
  // Both token pairs and the code contain "SECRET", so one search finds any of them.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  EXPECT_TRUE(FilesHolding(home.path(), "SECRET").empty());
  EXPECT_TRUE(FilesHolding(home.path(), "OneDriveClientId").size() >= 1u);  // the settings file was looked at
}

}  // namespace
}  // namespace quintaro
