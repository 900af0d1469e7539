#include "fake_web_service.h"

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

  std::optional<WebRequest> Complete() const {
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    WebRequest request;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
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
  const QString found = action.match(QString::fromUtf8(type->second)).captured(1);
  return found.startsWith(serviceNamespace) ? found.mid(serviceNamespace.size()) : QString();
}

FakeWebService::FakeWebService(const HostCertificate* certificate) : tls_(certificate != nullptr) {
  namespace_ = kTestNamespace;
  anchor_ = new QObject;
  anchor_->moveToThread(&thread_);
  thread_.start();
  bool listening = false;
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
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
          while (server_->hasPendingConnections()) {
            QTcpSocket* socket = server_->nextPendingConnection();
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
                Respond(socket, *request);
              }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
          }
        });
        listening = server_->listen(QHostAddress::LocalHost, 0);
        port_ = server_->serverPort();
      },
      Qt::BlockingQueuedConnection);
  if (!listening) throw std::runtime_error("the fake web service cannot listen");
}

FakeWebService::~FakeWebService() {
  QMetaObject::invokeMethod(anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete anchor_;
}

QString FakeWebService::BaseAddress() const {
  return QStringLiteral("%1://127.0.0.1:%2/").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port_);
}

void FakeWebService::AnswerOperation(const QString& operation, WebAnswer answer) {
  std::lock_guard guard(lock_);
  operations_.insert_or_assign(operation, std::move(answer));
}

void FakeWebService::AnswerPath(const QByteArray& path, WebAnswer answer) {
  std::lock_guard guard(lock_);
  paths_.insert_or_assign(path, std::move(answer));
}

std::vector<WebRequest> FakeWebService::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

void FakeWebService::Respond(QTcpSocket* socket, const WebRequest& request) {
  WebAnswer answer("<html><body>not here</body></html>", 404);
  answer.contentType = "text/html";
  {
    std::lock_guard guard(lock_);
    requests_.push_back(request);
    const QString operation = request.Operation(namespace_);
    if (const auto found = operations_.find(operation); !operation.isEmpty() && found != operations_.end())
      answer = found->second;
    else if (const auto path = paths_.find(request.path); path != paths_.end())
      answer = path->second;
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
  head += "Content-Type: " + answer.contentType + "\r\n";
  if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
  if (answer.delivery != WebAnswer::Delivery::NoLength)
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  if (answer.delivery == WebAnswer::Delivery::Stall) {
    socket->write(answer.body.left(answer.body.size() / 2));
    return;  // stays open until the server goes
  }
  socket->write(answer.body);
  socket->disconnectFromHost();
}

QByteArray SoapReply(const QByteArray& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>" +
         inner + "</soap:Body></soap:Envelope>";
}

QByteArray SoapResultReply(const QString& operation, const QByteArray& result) {
  const QByteArray op = operation.toUtf8();
  return SoapReply("<" + op + "Response xmlns=\"" + kTestNamespace.toUtf8() + "\"><" + op + "Result>" + result + "</" +
                   op + "Result></" + op + "Response>");
}

QByteArray SoapFault(const QByteArray& reason) {
  return SoapReply(
      "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
      "<soap:Reason><soap:Text xml:lang=\"en\">" +
      reason + "</soap:Text></soap:Reason></soap:Fault>");
}

}  // namespace quintaro::testing_support
