#include "fake_update_host.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace quintaro::testing_support {

FakeUpdateHost::FakeUpdateHost(const HostCertificate& certificate) {
  anchor_ = new QObject;
  anchor_->moveToThread(&thread_);
  thread_.start();
  bool listening = false;
  QMetaObject::invokeMethod(
      anchor_,
      [&] {
        server_ = new QSslServer(anchor_);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate.certificate);
        tls.setPrivateKey(certificate.privateKey);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_->setSslConfiguration(tls);
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
          while (server_->hasPendingConnections()) {
            auto* socket = qobject_cast<QSslSocket*>(server_->nextPendingConnection());
            if (!socket) continue;
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
              if (request->contains("\r\n\r\n")) return;  // answered already
              request->append(socket->readAll());
              if (request->contains("\r\n\r\n")) Respond(socket, *request);
            });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
          }
        });
        listening = server_->listen(QHostAddress::LocalHost, 0);
        port_ = server_->serverPort();
      },
      Qt::BlockingQueuedConnection);
  if (!listening) throw std::runtime_error("the fake update host cannot listen");
}

FakeUpdateHost::~FakeUpdateHost() {
  QMetaObject::invokeMethod(anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete anchor_;
}

QString FakeUpdateHost::BaseAddress() const {
  return QStringLiteral("https://127.0.0.1:%1/").arg(port_);
}

void FakeUpdateHost::Serve(const QString& path, Answer answer) {
  std::lock_guard guard(lock_);
  answers_[path] = std::move(answer);
}

void FakeUpdateHost::Forget(const QString& path) {
  std::lock_guard guard(lock_);
  answers_.erase(path);
}

std::vector<QString> FakeUpdateHost::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

int FakeUpdateHost::RequestsFor(const QString& path) const {
  std::lock_guard guard(lock_);
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), path));
}

void FakeUpdateHost::Respond(QSslSocket* socket, const QByteArray& request) {
  // "GET /Update/<path> HTTP/1.1"
  const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
  QString path = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
  const QString folder = QStringLiteral("/Update/");
  path = path.startsWith(folder) ? path.mid(folder.size()) : QStringLiteral("?") + path;
  Answer answer("not here", 404);
  {
    std::lock_guard guard(lock_);
    requests_.push_back(path);
    if (const auto found = answers_.find(path); found != answers_.end()) answer = found->second;
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
  if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
  if (answer.delivery != Delivery::NoLength)
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  const bool half = answer.delivery == Delivery::CutShort || answer.delivery == Delivery::Stall;
  socket->write(half ? answer.body.left(answer.body.size() / 2) : answer.body);
  if (answer.delivery != Delivery::Stall) socket->disconnectFromHost();
}

}  // namespace quintaro::testing_support
