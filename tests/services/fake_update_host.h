#pragma once
// A stand-in for the maker's update host: an HTTPS server on 127.0.0.1 (a free port) in a
// thread of its own, answering GET requests below "/Update/" from a table the test fills,
// and recording every path asked for. Answers can be cut short, stall halfway (the
// connection stays open until the host goes) or come without a length.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <map>
#include <mutex>
#include <vector>

#include "signing_fixtures.h"

class QSslServer;
class QSslSocket;

namespace quintaro::testing_support {

enum class Delivery { Whole, CutShort, Stall, NoLength };

struct Answer {
  Answer(QByteArray body = {}, int status = 200, Delivery delivery = Delivery::Whole,
         QByteArray location = {})
      : body(std::move(body)), status(status), delivery(delivery), location(std::move(location)) {}
  QByteArray body;
  int status;
  Delivery delivery;
  QByteArray location;  // for a redirect
};

class FakeUpdateHost {
 public:
  explicit FakeUpdateHost(const HostCertificate& certificate);
  ~FakeUpdateHost();
  FakeUpdateHost(const FakeUpdateHost&) = delete;
  FakeUpdateHost& operator=(const FakeUpdateHost&) = delete;

  // "https://127.0.0.1:<port>/": the base address; files lie below "Update/".
  QString BaseAddress() const;
  void Serve(const QString& path, Answer answer);
  void Forget(const QString& path);
  // The paths below "Update/" asked for so far, in order.
  std::vector<QString> Requests() const;
  int RequestsFor(const QString& path) const;

 private:
  void Respond(QSslSocket* socket, const QByteArray& request);

  QThread thread_;
  QObject* anchor_ = nullptr;  // lives in thread_
  QSslServer* server_ = nullptr;
  quint16 port_ = 0;
  mutable std::mutex lock_;
  std::map<QString, Answer> answers_;
  std::vector<QString> requests_;
};

}  // namespace quintaro::testing_support
