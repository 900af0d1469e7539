/*
 * Tests uploading a picture to OneDrive against a local web server that plays the sign-in service,
 * the token service and the drive. A fixture wires the client to that server, an in-memory token
 * store, a fixed clock and callbacks that record opened addresses and failures. A test usually
 * puts tokens in the store or leaves it empty, starts an upload, and for a sign-in plays the
 * browser by calling the redirect address. It then checks the outcome along with the requests the
 * server saw and the tokens that were kept.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "core_application.h"
#include "fake_web_service.h"
#include "memory_secret_store.h"
#include "services/photo_services/browser_sign_in.h"
#include "services/photo_services/drive_upload.h"
#include "services/photo_services/onedrive_client.h"
#include "services/photo_services/rest_call.h"

namespace quintaro {
namespace {

using testing_support::FakeWebService;
using testing_support::MemorySecretStore;
using testing_support::WebAnswer;
using testing_support::WebRequest;

// The client's clock stands still at this time, and kept tokens get their expiry relative to it,
// so no test depends on the real time.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
// Pictures appears twice, once as a folder and once as a file, so a search by name alone could
// pick the wrong item. Only the folder's id, p, may show up in an upload path.
const QByteArray kFolders =
    R"({"value":[{"id":"d","name":"Documents","folder":{}},{"id":"p","name":"Pictures","folder":{}},)"
    R"({"id":"f","name":"Pictures","file":{}},{"id":"u","name":"Public","folder":{}}]})";

WebAnswer Json(const QByteArray& body, int status = 200) {
  WebAnswer answer(body, status);
  answer.contentType = "application/json";
  return answer;
}

QByteArray TokenReply(const char* access, const char* refresh) {
  return QByteArray(R"({"access_token":")") + access + R"(","refresh_token":")" + refresh +
         R"(","expires_in":3600,"token_type":"Bearer"})";
}

struct DriveFixture {
  DriveFixture() {
    server.AnswerPath("/v1.0/me/drive/root/children", Json(kFolders));
    server.AnswerPath("/v1.0/me/drive/items/p:/shot.jpg:/content", Json(R"({"id":"new"})", 201));
    TPhotoServiceSetup setup;
    setup.oauth = {QUrl(server.Address("authorize")), QUrl(server.Address("token")), "client-1",
                   "Files.ReadWrite offline_access"};
    setup.apiBase = QUrl(server.Address("v1.0/"));
    // The tests build keepers of their own on the same store, which lets them plant tokens before
    // a call and see what the client saved after it.
    setup.keeper = std::make_shared<TTokenKeeper>(store);
    setup.openBrowser = [this](const QUrl& address) { browser.push_back(address); };
    setup.signInFailed = [this](const QString& message) { failures.push_back(message); };
    setup.clock = [] { return kNow; };
    drive = std::make_unique<TOneDriveClient>(setup);
    picture = dir.filePath("shot.jpg");
    QFile file(picture);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(3000, 'j'));
  }

  // A negative lifetime gives a token that has already run out: -10 puts its expiry ten seconds
  // before the fixed clock.
  void Keep(const QString& access, const QString& refresh, qint64 lifetime) {
    TTokenKeeper(store).Save("OneDrive", {access, refresh, kNow.addSecs(lifetime)});
  }
  std::vector<WebRequest> RequestsFor(const QByteArray& prefix) const {
    std::vector<WebRequest> found;
    for (const WebRequest& request : server.Requests())
      if (request.path.startsWith(prefix)) found.push_back(request);
    return found;
  }
  // Plays the browser: the service sends it back to the redirect address with `query`.
  void Redirect(const QUrlQuery& query) {
    // Takes the redirect address from the last address the client opened, so a sign-in must have
    // started, or the list is empty.
    const QUrlQuery asked(browser.back());
    QUrl back(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    back.setQuery(query);
    // When no listener answers at the redirect address, this call throws; the refused sign-ins
    // below rely on it.
    RestCall("GET", QNetworkRequest(back));
  }
  // Runs the event loop in slices of up to 20 ms until the condition holds or five seconds pass.
  // Running out of time is not reported here, so the caller has to check the result afterwards.
  template <class Done>
  void Pump(Done done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  QCoreApplication& application = testing_support::CoreApplication();  // before the server
  FakeWebService server;
  std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
  std::vector<QUrl> browser;
  std::vector<QString> failures;
  // Declared after the server, the store and the two lists, so it is destroyed before them; its
  // callbacks write to those lists through the fixture.
  std::unique_ptr<TOneDriveClient> drive;
  QTemporaryDir dir;
  QString picture;
};

TEST(DriveUpload, KeptOrRenewedTokensUploadWithoutASignIn) {
  for (const bool expired : {false, true}) {
    DriveFixture f;
    f.Keep("kept", "refresh-1", expired ? -10 : 3600);
    // The renewal answer is ready in both rounds, so a needless renewal of a valid token would
    // show in the header and in the request count.
    f.server.AnswerPath("/token", Json(TokenReply("renewed", "refresh-2")));
    EXPECT_EQ(UploadToDrive(*f.drive, f.picture, "Pictures"), TDriveUploadOutcome::Uploaded);
    EXPECT_TRUE(f.browser.empty());
    const auto uploads = f.RequestsFor("/v1.0/me/drive/items/");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "PUT");
    EXPECT_EQ(uploads[0].path, "/v1.0/me/drive/items/p:/shot.jpg:/content");  // Pictures, the folder
    EXPECT_EQ(uploads[0].body.size(), 3000);
    EXPECT_EQ(uploads[0].headers.at("authorization"), expired ? "Bearer renewed" : "Bearer kept");
    EXPECT_EQ(f.RequestsFor("/token").size(), expired ? 1u : 0u);
    // A rotated refresh token is kept at once.
    EXPECT_EQ(TTokenKeeper(f.store).Load("OneDrive")->refresh, expired ? "refresh-2" : "refresh-1");
  }
}

TEST(DriveUpload, AFailedRenewalStartsTheSignInAndTheNextCommandUploads) {
  DriveFixture f;
  // The token has run out and the refresh token is refused with 400, which leaves only a new
  // sign-in. The upload itself is not tried, so no drive request may have been sent.
  f.Keep("old", "spent", -10);
  f.server.AnswerPath("/token", Json(R"({"error":"invalid_grant"})", 400));
  EXPECT_EQ(UploadToDrive(*f.drive, f.picture, "Pictures"), TDriveUploadOutcome::SigningIn);
  ASSERT_EQ(f.browser.size(), 1u);
  EXPECT_TRUE(f.RequestsFor("/v1.0/").empty());

  const QUrlQuery asked(f.browser[0]);
  EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");
  EXPECT_EQ(QUrl(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded)).host(), "127.0.0.1");
  // Replaces the refusal, so that the code exchange after the redirect succeeds.
  f.server.AnswerPath("/token", Json(TokenReply("fresh", "refresh-3")));
  QUrlQuery back;
  back.addQueryItem("code", "the-code");
  // The state must come back exactly as it was sent, since it ties the redirect to this sign-in.
  back.addQueryItem("state", asked.queryItemValue("state", QUrl::FullyDecoded));
  f.Redirect(back);
  // The exchange runs in the event loop after the redirect, so the test waits until the new token
  // is in the store.
  f.Pump([&] { return TTokenKeeper(f.store).Load("OneDrive")->access == "fresh"; });

  // The service saw the verifier whose hash the browser was shown.
  const WebRequest exchange = f.RequestsFor("/token").back();
  const QUrlQuery form(QString::fromLatin1(exchange.body));
  EXPECT_EQ(form.queryItemValue("code"), "the-code");
  // Under S256 the challenge is a hash of the verifier, so hashing the verifier sent with the code
  // must give the challenge from the browser's address.
  EXPECT_EQ(CodeChallenge(form.queryItemValue("code_verifier", QUrl::FullyDecoded)),
            asked.queryItemValue("code_challenge", QUrl::FullyDecoded));

  // Signing in does not resume the earlier upload. The command has to be given again, and exactly
  // one upload request results from both.
  EXPECT_EQ(UploadToDrive(*f.drive, f.picture, "Pictures"), TDriveUploadOutcome::Uploaded);
  EXPECT_EQ(f.RequestsFor("/v1.0/me/drive/items/").size(), 1u);
  EXPECT_TRUE(f.failures.empty());
}

TEST(DriveUpload, ARedirectThatDoesNotBelongToTheSignInIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> items;  // "STATE" stands for the right state
  } cases[] = {
      {"a wrong state", {{"code", "c"}, {"state", "forged"}}},
      {"an error", {{"error", "access_denied"}, {"state", "STATE"}}},
      {"no code", {{"state", "STATE"}}},
  };
  for (const Case& c : cases) {
    DriveFixture f;
    // A token answer is waiting, so if one of these redirects were accepted, its token would land
    // in the store and be seen below.
    f.server.AnswerPath("/token", Json(TokenReply("stolen", "r")));
    EXPECT_EQ(UploadToDrive(*f.drive, f.picture, "Pictures"), TDriveUploadOutcome::SigningIn) << c.name;
    const QUrlQuery asked(f.browser.at(0));
    QUrlQuery back;
    for (const auto& [key, value] : c.items)
      back.addQueryItem(key, QString(value) == "STATE" ? asked.queryItemValue("state", QUrl::FullyDecoded) : value);
    f.Redirect(back);
    f.Pump([&] { return !f.failures.empty(); });
    EXPECT_EQ(f.failures.size(), 1u) << c.name;
    EXPECT_FALSE(TTokenKeeper(f.store).Load("OneDrive")) << c.name;
    EXPECT_TRUE(f.RequestsFor("/token").empty()) << c.name;
    // The listener is closed: a second callback finds nobody.
    QCoreApplication::processEvents();
    EXPECT_THROW(f.Redirect(back), TPhotoServiceError) << c.name;
  }
}

TEST(DriveUpload, EmptyDrivesAndRefusedUploadsAreErrors) {
  // An upload status of 201 marks the cases that must fail on the folder list already. The
  // oversized list is valid JSON padded with spaces, so only its length can make it fail. The
  // other cases have a good list and fail on the status of the upload.
  struct Case {
    const char* name;
    QByteArray folders;
    int uploadStatus;
  } cases[] = {
      {"no folder", R"({"value":[{"id":"f","name":"a.txt","file":{}}]})", 201},
      {"a folder list without its list", R"({"items":[]})", 201},
      {"a folder without a name", R"({"value":[{"id":"d","folder":{}}]})", 201},
      {"a folder list past the reply limit", kFolders + QByteArray(TRestLimits{}.replyCap, ' '), 201},
      {"401", kFolders, 401},
      {"413", kFolders, 413},
      {"500", kFolders, 500},
  };
  for (const Case& c : cases) {
    DriveFixture f;
    f.Keep("kept", "r", 3600);
    f.server.AnswerPath("/v1.0/me/drive/root/children", Json(c.folders));
    f.server.AnswerPath("/v1.0/me/drive/items/p:/shot.jpg:/content", Json(R"({"error":{}})", c.uploadStatus));
    EXPECT_THROW(UploadToDrive(*f.drive, f.picture, "Pictures"), TPhotoServiceError) << c.name;
    // Without a usable folder there is no upload address, so nothing may have been sent to one.
    if (c.uploadStatus == 201) {
      EXPECT_TRUE(f.RequestsFor("/v1.0/me/drive/items/").empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace quintaro
