#pragma once
// One blocking HTTP exchange with a photo service, run on the calling thread: 30 s for the
// whole call, replies cut at 1 MiB, no redirects followed (an access token must not travel
// to another host), https only except to this computer. The request and its reply are never
// logged: they carry tokens.

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

class QHttpMultiPart;
class QIODevice;

namespace quintaro {

struct TRestLimits {
  std::chrono::milliseconds timeout{30'000};
  qint64 replyCap = qint64{1} << 20;
};

struct TRestReply {
  int status = 0;
  QByteArray body;
  bool Ok() const { return status >= 200 && status < 300; }
};

// https, or http to a loopback address; a host and no user name in the address.
bool SafeServiceAddress(const QUrl& address);

// Sends `verb` with `body`, or with the bytes of `upload` when it is given (streamed, never
// read whole). Throws TPhotoServiceError for an unsafe address, a transport failure, a
// time-out or an oversized reply; an HTTP error status is returned as it is.
TRestReply RestCall(const QByteArray& verb, QNetworkRequest request, const QByteArray& body = {},
                    QIODevice* upload = nullptr, const TRestLimits& limits = {});
// Sends a multipart form (its file parts stream from their files).
TRestReply RestCall(const QByteArray& verb, QNetworkRequest request, QHttpMultiPart* form,
                    const TRestLimits& limits = {});

}  // namespace quintaro
