// What the photo services answer (tokens, user, album and drive lists, uploads): any bytes
// give what the client asked for or TPhotoServiceError, never a crash or another exception;
// tokens read are usable and expire within the longest lifetime, lists hold no entry
// without an id.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "services/photo_services/facebook_client.h"
#include "services/photo_services/oauth_photo_client.h"
#include "services/photo_services/oauth_tokens.h"
#include "services/photo_services/photo_service_replies.h"

namespace {

using namespace quintaro;

template <class Read>
void Refusable(Read read) {
  try {
    read();
  } catch (const TPhotoServiceError&) {
  }
}

void CheckAlbums(const QJsonValue& items, const QString& titleField) {
  Refusable([&] {
    const std::vector<TPhotoAlbum> albums = ReadAlbums(items, titleField, QStringLiteral("the album list"));
    if (albums.size() > kMostAlbums) fuzz::Fault("more albums than the list keeps");
    for (const TPhotoAlbum& album : albums)
      if (album.id.isEmpty() || album.title.isEmpty()) fuzz::Fault("an album without id or title");
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  static const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

  Refusable([&] {
    const TOAuthTokens tokens = ParseTokenReply(body, now, QStringLiteral("kept refresh"));
    if (tokens.access.isEmpty() || !tokens.expiresAt.isValid() || tokens.expiresAt <= now ||
        tokens.expiresAt > now.addSecs(kLongestTokenLifetimeSeconds + 1))
      fuzz::Fault("a token reply gave unusable tokens");
    if (tokens.refresh.isEmpty()) fuzz::Fault("the kept refresh token was lost");
  });

  Refusable([&] {
    const QJsonObject reply = ReadServiceReply(200, body, QStringLiteral("Fuzz"), QStringLiteral("the call"));
    Refusable([&] { RequiredText(reply, QStringLiteral("name"), QStringLiteral("the user information")); });
    CheckAlbums(reply.value(QStringLiteral("albums")), QStringLiteral("title"));
    CheckAlbums(reply.value(QStringLiteral("data")), QStringLiteral("name"));
    Refusable([&] {
      for (const TDriveFolder& folder : ReadDriveFolders(reply, QStringLiteral("the folder list")))
        if (folder.id.isEmpty() || folder.name.isEmpty()) fuzz::Fault("a folder without id or name");
    });
    Refusable([&] { CheckMediaItemResult(reply); });
  });
  return 0;
}
