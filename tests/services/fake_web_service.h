#pragma once
// A stand-in for the template service and the host of its files: an HTTP server on
// 127.0.0.1 (a free port), or HTTPS with a certificate the test made, in a thread of its
// own. SOAP calls are answered by their action's operation, other requests by their path;
// anything else gets 404. Every request is recorded with its headers and body. Answers
// can stall halfway (the connection stays open until the server goes) or come without a
// length. Requests are read up to a bound; a larger one is cut off.

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <vector>

#include "fake_server.h"
#include "signing_fixtures.h"

namespace quintaro::testing_support {

struct WebAnswer {
  using Delivery = testing_support::Delivery;
  WebAnswer(QByteArray body = {}, int status = 200, Delivery delivery = Delivery::Whole)
      : body(std::move(body)), status(status), delivery(delivery) {}
  QByteArray body;
  int status;
  Delivery delivery;
  QByteArray contentType = "application/soap+xml; charset=utf-8";
  QByteArray location;  // set: sent as the Location of a redirect
};

// The namespace the tests configure for the service.
inline const QString kTestNamespace = QStringLiteral("http://tarvolt.test/");

class FakeWebService {
 public:
  // Plain HTTP without a certificate, HTTPS with one.
  explicit FakeWebService(const HostCertificate* certificate = nullptr);
  FakeWebService(const FakeWebService&) = delete;
  FakeWebService& operator=(const FakeWebService&) = delete;

  // "http(s)://127.0.0.1:<port>/".
  QString BaseAddress() const { return server_.BaseAddress(); }
  QString Address(const QString& path) const { return BaseAddress() + path; }
  // The answer to a SOAP call of `operation` (any path).
  void AnswerOperation(const QString& operation, WebAnswer answer);
  // The answer to any request for `path` ("/pictures/a.jpg").
  void AnswerPath(const QByteArray& path, WebAnswer answer);
  std::vector<WebRequest> Requests() const;

 private:
  void Respond(QTcpSocket* socket, const WebRequest& request);

  QString namespace_ = kTestNamespace;
  mutable std::mutex lock_;
  std::map<QString, WebAnswer> operations_;
  std::map<QByteArray, WebAnswer> paths_;
  std::vector<WebRequest> requests_;
  // Last: its thread answers from the members above until it goes.
  FakeServer server_;
};

// A SOAP 1.2 reply envelope with `inner` inside the body.
QByteArray SoapReply(const QByteArray& inner);
// "<OpResponse xmlns=ns><OpResult>result</OpResult></OpResponse>" in an envelope.
QByteArray SoapResultReply(const QString& operation, const QByteArray& result);
QByteArray SoapFault(const QByteArray& reason);

}  // namespace quintaro::testing_support
