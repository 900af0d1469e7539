/*
 * Accepts connections on a thread of its own, gathers each request until it is complete and passes
 * it once to the test's answer function, which can reply through WriteAnswer. The server and its
 * sockets are created, used and deleted on that thread; the constructor and destructor reach it
 * through blocking calls on anchor_. An answer function therefore runs beside the test's own
 * thread and must guard what it shares with it, and it must not destroy the server, since the
 * blocking call would then wait for itself.
 */
#include "fake_server.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace quintaro::testing_support {

namespace {

// The largest request read; the tests send at most a few hundred kilobytes.
constexpr qsizetype kMaxRequestBytes = 32 << 20;

// A request read so far: complete once the head and Content-Length bytes of body are in.
struct Reading {
  QByteArray bytes;
  bool answered = false;

  // Parses from the start each time more bytes arrive and returns nothing until the blank line and
  // the whole body are there.
  std::optional<WebRequest> Complete() const {
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    WebRequest request;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // value() gives an empty array where a part is missing, so a malformed first line cannot index
    // out of range.
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // Without the header, or with one that is not a number, the length is 0 and the request is
    // complete at the end of its head.
    const qsizetype length = request.headers.count("content-length") ? request.headers["content-length"].toLongLong() : 0;
    if (bytes.size() - end - 4 < length) return std::nullopt;
    request.body = bytes.mid(end + 4, length);
    return request;
  }
};

}  // namespace

QString WebRequest::Operation(const QString& serviceNamespace) const {
  const auto type = headers.find("content-type");
  if (type == headers.end()) return {};
  static const QRegularExpression action(QStringLiteral("action=\"([^\"]*)\""));
  // With the namespace "urn:x/", action="urn:x/Get" yields "Get"; an action from another namespace
  // yields an empty string.
  const QString found = action.match(QString::fromUtf8(type->second)).captured(1);
  return found.startsWith(serviceNamespace) ? found.mid(serviceNamespace.size()) : QString();
}

FakeServer::FakeServer(const HostCertificate* certificate, Answer answer)
    : answer_(std::move(answer)), tls_(certificate != nullptr) {
  // Has no parent, as an object with one cannot be moved to another thread. Calls invoked on it
  // run in thread_.
  anchor_ = new QObject;
  anchor_->moveToThread(&thread_);
  thread_.start();
  bool listening = false;
  // Blocking keeps the captured locals and the certificate alive while the lambda runs, and port_
  // is set before the constructor returns.
  QMetaObject::invokeMethod(
      anchor_,
      [&] {
        if (certificate) {
          auto* tls = new QSslServer(anchor_);
          QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
          configuration.setLocalCertificate(certificate->certificate);
          configuration.setPrivateKey(certificate->privateKey);
          configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
          tls->setSslConfiguration(configuration);
          server_ = tls;
        } else {
          server_ = new QTcpServer(anchor_);
        }
        // For TLS this signal comes after the handshake, so the socket is already encrypted when
        // it is taken.
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
          while (server_->hasPendingConnections()) {
            QTcpSocket* socket = server_->nextPendingConnection();
            if (!socket) continue;
            // Owned by the readyRead handler, so it lasts as long as the socket's connection to
            // that handler.
            auto reading = std::make_shared<Reading>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reading] {
              if (reading->answered) {
                socket->readAll();
                return;
              }
              reading->bytes += socket->readAll();
              if (reading->bytes.size() > kMaxRequestBytes) {
                reading->answered = true;
                socket->abort();
                return;
              }
              if (const std::optional<WebRequest> request = reading->Complete()) {
                reading->answered = true;
                answer_(socket, *request);
              }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
          }
        });
        // Port 0 lets the system choose a free one, which is known only after listen.
        listening = server_->listen(QHostAddress::LocalHost, 0);
        port_ = server_->serverPort();
      },
      Qt::BlockingQueuedConnection);
  if (!listening) {
    // A constructor that throws gets no destructor call, so the same teardown is done here.
    QMetaObject::invokeMethod(anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete anchor_;
    throw std::runtime_error("the fake server cannot listen");
  }
}

FakeServer::~FakeServer() {
  // The order matters: the server goes first, on its own thread, taking its open sockets with it,
  // stalled ones included. Then the thread ends, and only then can the anchor be deleted from
  // here.
  QMetaObject::invokeMethod(anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete anchor_;
}

QString FakeServer::BaseAddress() const {
  return QStringLiteral("%1://127.0.0.1:%2/").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port_);
}

void WriteAnswer(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& location,
                 const QByteArray& body, Delivery delivery) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
  if (!contentType.isEmpty()) head += "Content-Type: " + contentType + "\r\n";
  if (!location.isEmpty()) head += "Location: " + location + "\r\n";
  // Announces the full size even when half is sent: a 10-byte body cut short promises 10 and
  // delivers 5.
  if (delivery != Delivery::NoLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  const bool half = delivery == Delivery::CutShort || delivery == Delivery::Stall;
  socket->write(half ? body.left(body.size() / 2) : body);
  // Closes only after the pending bytes are written. For NoLength, this close is what marks the
  // end of the body.
  if (delivery != Delivery::Stall) socket->disconnectFromHost();
}

}  // namespace quintaro::testing_support
