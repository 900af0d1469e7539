/*
 * Runs each request through Exchange, which checks the address, sends, and waits in a local event
 * loop until the reply finishes or is aborted. The RestCall overloads differ only in how they hand
 * the body to the network manager. While the loop waits, other events of the calling thread are
 * still delivered, so its code can be re-entered during a call.
 */
#include "services/photo_services/rest_call.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>
#include <string>

#include "services/photo_services/photo_service.h"

namespace quintaro {

bool SafeServiceAddress(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty()) return false;
  if (address.scheme() == QStringLiteral("https")) return true;
  return address.scheme() == QStringLiteral("http") &&
         (address.host() == QStringLiteral("localhost") || QHostAddress(address.host()).isLoopback());
}

namespace {

template <class Send>
TRestReply Exchange(QNetworkRequest request, const TRestLimits& limits, Send send) {
  if (!SafeServiceAddress(request.url())) throw TPhotoServiceError("the service address is not a safe address");
  // A redirect comes back as an ordinary reply with its 3xx status, which ReadServiceReply
  // refuses.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkAccessManager manager;
  // Declared after the manager so that it is destroyed first; the manager would otherwise delete
  // the reply it parents, and this pointer would delete it again.
  std::unique_ptr<QNetworkReply> reply(send(manager, request));
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  bool oversized = false;
  // The flag is set before abort, which makes the reply finish and so ends the loop; the flag
  // tells the cause afterwards.
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  // A reply that announces its size is refused before its body arrives.
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits.replyCap) {
      oversized = true;
      reply->abort();
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    // Nothing is read before the end, so bytesAvailable counts the whole body so far. This catches
    // replies that announce no length.
    if (reply->bytesAvailable() > limits.replyCap) {
      oversized = true;
      reply->abort();
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(limits.timeout);
  // If the reply has already finished, its signal may be past and the loop would wait for the
  // timer.
  if (!reply->isFinished()) loop.exec();
  if (timedOut) throw TPhotoServiceError("the service did not answer in time");
  if (oversized || reply->bytesAvailable() > limits.replyCap)
    throw TPhotoServiceError("the service's reply is larger than " + std::to_string(limits.replyCap) + " bytes");
  TRestReply result;
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A missing status attribute converts to 0, meaning no HTTP answer came, as when the connection
  // fails. A 404 is returned normally.
  if (result.status == 0) throw TPhotoServiceError("the service cannot be reached");
  result.body = reply->readAll();
  return result;
}

}  // namespace

TRestReply RestCall(const QByteArray& verb, QNetworkRequest request, const QByteArray& body, QIODevice* upload,
                    const TRestLimits& limits) {
  return Exchange(std::move(request), limits, [&](QNetworkAccessManager& manager, const QNetworkRequest& r) {
    // The manager does not take ownership of the device; it must stay open for reading until this
    // blocking call returns.
    return upload ? manager.sendCustomRequest(r, verb, upload) : manager.sendCustomRequest(r, verb, body);
  });
}

TRestReply RestCall(const QByteArray& verb, QNetworkRequest request, QHttpMultiPart* form, const TRestLimits& limits) {
  return Exchange(std::move(request), limits, [&](QNetworkAccessManager& manager, const QNetworkRequest& r) {
    // The form also remains the caller's and must outlive the call.
    return manager.sendCustomRequest(r, verb, form);
  });
}

}  // namespace quintaro
