#pragma once
// A stand-in for the maker's update host: an HTTPS server on 127.0.0.1 (a free port) in a
// thread of its own, answering GET requests below "/Update/" from a table the test fills,
// and recording every path asked for. Answers can be cut short, stall halfway (the
// connection stays open until the host goes) or come without a length.

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <vector>

#include "fake_server.h"
#include "signing_fixtures.h"

namespace quintaro::testing_support {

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
  void Respond(QTcpSocket* socket, const WebRequest& request);

  mutable std::mutex lock_;
  std::map<QString, Answer> answers_;
  std::vector<QString> requests_;
  // Last: its thread answers from the members above until it goes.
  FakeServer server_;
};

}  // namespace quintaro::testing_support
