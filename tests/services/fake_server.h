#pragma once
// The server under the fake hosts of the tests: plain HTTP on 127.0.0.1 (a free port), or
// HTTPS with a certificate the test made, in a thread of its own. Each connection's request
// is read up to its head and Content-Length bytes of body (a larger one than the bound is
// cut off) and handed with its socket to the host's answer, on the server's thread.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <functional>
#include <map>
#include <optional>

#include "signing_fixtures.h"

class QTcpServer;
class QTcpSocket;

namespace quintaro::testing_support {

// How an answer's body goes out: whole, cut short (half, then closed), stalled halfway
// (the connection stays open until the server goes) or without a length.
enum class Delivery { Whole, CutShort, Stall, NoLength };

struct WebRequest {
  QByteArray method;
  QByteArray path;
  std::map<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  // The operation named by the action of a SOAP request's content type; empty otherwise.
  QString Operation(const QString& serviceNamespace) const;
};

class FakeServer {
 public:
  using Answer = std::function<void(QTcpSocket* socket, const WebRequest& request)>;
  // Plain HTTP without a certificate, HTTPS with one; throws when it cannot listen.
  FakeServer(const HostCertificate* certificate, Answer answer);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // "http(s)://127.0.0.1:<port>/".
  QString BaseAddress() const;

 private:
  Answer answer_;
  bool tls_;
  QThread thread_;
  QObject* anchor_ = nullptr;  // lives in thread_
  QTcpServer* server_ = nullptr;
  quint16 port_ = 0;
};

// Writes an answer: the status line, the content type and location when given, the length
// unless left out, and the body as `delivery` says.
void WriteAnswer(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& location,
                 const QByteArray& body, Delivery delivery);

}  // namespace quintaro::testing_support
