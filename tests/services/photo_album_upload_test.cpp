/*
 * These tests drive the album and upload steps of TPhotoServiceLinks with a real
 * TGooglePhotosClient against a fake local web server. AlbumFixture gives the server a good answer
 * for each step, stores a token and writes a small picture file. A test then calls PrepareAlbums
 * before Upload, because that call settles which album id the uploads carry. The outcome is read
 * from the requests the server recorded, or from the exception Upload throws.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core_application.h"
#include "fake_web_service.h"
#include "memory_secret_store.h"
#include "services/photo_services/google_photos_client.h"
#include "services/export/photo_service_links.h"

namespace quintaro {
namespace {

using testing_support::FakeWebService;
using testing_support::MemorySecretStore;
using testing_support::WebAnswer;
using testing_support::WebRequest;

WebAnswer Json(const QByteArray& body, int status = 200) {
  WebAnswer answer(body, status);
  answer.contentType = "application/json";
  return answer;
}

struct AlbumFixture {
  AlbumFixture() {
    // Albums a1 and a3 share the title "Trip", so a test can tell which of two equal titles is
    // chosen. The title of a2 differs only by its markup.
    server.AnswerPath("/v1/albums?pageSize=50&excludeNonAppCreatedData=true",
                      Json(R"({"albums":[{"id":"a1","title":"Trip"},{"id":"a2","title":"<b>Trip</b>"},)"
                           R"({"id":"a3","title":"Trip"}]})"));
    server.AnswerPath("/v1/albums", Json(R"({"id":"made","title":"Winter"})"));
    server.AnswerPath("/v1/uploads", WebAnswer("upload-token", 200));
    server.AnswerPath("/v1/mediaItems:batchCreate",
                      Json(R"({"newMediaItemResults":[{"status":{"message":"Success"},"mediaItem":{"id":"m"}}]})"));
    TPhotoServiceSetup setup;
    setup.oauth = {QUrl(server.Address("authorize")), QUrl(server.Address("token")), "client-2", "photos"};
    setup.apiBase = QUrl(server.BaseAddress());
    setup.keeper = std::make_shared<TTokenKeeper>(store);
    // The token has an hour left, so no test here has to sign in first.
    setup.keeper->Save("Google Photos", {"kept", "r", QDateTime::currentDateTimeUtc().addSecs(3600)});
    links = std::make_unique<TPhotoServiceLinks>(nullptr, std::make_shared<TGooglePhotosClient>(setup));
    picture = dir.filePath("a.jpg");
    // The file is closed when the constructor ends, which flushes the bytes before a test uploads
    // them.
    QFile file(picture);
    file.open(QIODevice::WriteOnly);
    file.write("jpeg bytes");
  }
  std::size_t Count(const QByteArray& method, const QByteArray& path) const {
    std::size_t n = 0;
    // Each comparison adds 0 or 1. The method matters because listing and creating albums share a
    // path: GET lists, POST creates.
    for (const WebRequest& request : server.Requests()) n += request.method == method && request.path == path;
    return n;
  }

  // Members are built in this order and destroyed in reverse: the application exists before the
  // server, and the links go before the server and store they use.
  QCoreApplication& application = testing_support::CoreApplication();
  FakeWebService server;
  std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
  std::unique_ptr<TPhotoServiceLinks> links;
  QTemporaryDir dir;
  QString picture;
};

TEST(PhotoAlbumUpload, ATypedAlbumIsMadeOnceBeforeTheFirstUpload) {
  AlbumFixture f;
  TExportSettings settings;
  settings.PicasaAlbum = "Winter";
  f.links->PrepareAlbums(settings);
  f.links->Upload(settings, f.picture.toStdString());
  f.links->Upload(settings, f.picture.toStdString());
  EXPECT_EQ(f.Count("POST", "/v1/albums"), 1u);
  EXPECT_EQ(f.Count("POST", "/v1/uploads"), 2u);
  for (const WebRequest& request : f.server.Requests())
    if (request.path == "/v1/mediaItems:batchCreate") {
      EXPECT_TRUE(request.body.contains(R"("albumId":"made")"));
    }
}

TEST(PhotoAlbumUpload, AnExistingAlbumIsTheLastOfItsTitle) {
  AlbumFixture f;
  TExportSettings settings;
  settings.PicasaAlbum = "Trip";
  f.links->PrepareAlbums(settings);
  f.links->Upload(settings, f.picture.toStdString());
  EXPECT_EQ(f.Count("POST", "/v1/albums"), 0u);
  // Creating the item needs the token that the byte upload returns, so it is the last request
  // recorded.
  const WebRequest create = f.server.Requests().back();
  EXPECT_TRUE(create.body.contains(R"("albumId":"a3")"));
}

TEST(PhotoAlbumUpload, RefusedUploadsAreErrors) {
  // A refusal can also arrive with status 200, as an empty upload token, an item with an error
  // code or a reply without results.
  struct Case {
    const char* name;
    QByteArray path;
    WebAnswer answer;
  } cases[] = {
      {"401 on the bytes", "/v1/uploads", WebAnswer("", 401)},
      {"413 on the bytes", "/v1/uploads", WebAnswer("", 413)},
      {"no upload token", "/v1/uploads", WebAnswer("", 200)},
      {"500 on the item", "/v1/mediaItems:batchCreate", Json("{}", 500)},
      {"an item refused", "/v1/mediaItems:batchCreate",
       Json(R"({"newMediaItemResults":[{"status":{"code":3,"message":"bad"}}]})")},
      {"no result", "/v1/mediaItems:batchCreate", Json(R"({})")},
  };
  for (Case& c : cases) {
    // A new fixture for each case keeps one case's bad answer out of the next, so just the step
    // under test fails.
    AlbumFixture f;
    f.server.AnswerPath(c.path, c.answer);
    TExportSettings settings;
    settings.PicasaAlbum = "Trip";
    f.links->PrepareAlbums(settings);
    EXPECT_THROW(f.links->Upload(settings, f.picture.toStdString()), TPhotoServiceError) << c.name;
  }
}

}  // namespace
}  // namespace quintaro
