/*
 * Answers each request from a table of paths that the test may change while the server runs. The
 * test's thread and the server's thread share the table and the request log, so a single mutex
 * guards both.
 */
#include "fake_update_host.h"

#include <algorithm>

namespace quintaro::testing_support {

FakeUpdateHost::FakeUpdateHost(const HostCertificate& certificate)
    : server_(&certificate, [this](QTcpSocket* socket, const WebRequest& request) { Respond(socket, request); }) {}

QString FakeUpdateHost::BaseAddress() const { return server_.BaseAddress(); }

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

void FakeUpdateHost::Respond(QTcpSocket* socket, const WebRequest& request) {
  // "GET /Update/<path> HTTP/1.1"
  QString path = QString::fromUtf8(request.path);
  const QString folder = QStringLiteral("/Update/");
  // A path outside the folder gets a "?" in front: "/other" is logged as "?/other" and can't match
  // an answer served as "other".
  path = path.startsWith(folder) ? path.mid(folder.size()) : QStringLiteral("?") + path;
  Answer answer("not here", 404);
  {
    // The answer is copied under the lock but written after it, so Serve and Requests never wait
    // for a delivery.
    std::lock_guard guard(lock_);
    requests_.push_back(path);
    if (const auto found = answers_.find(path); found != answers_.end()) answer = found->second;
  }
  WriteAnswer(socket, answer.status, {}, answer.location, answer.body, answer.delivery);
}

}  // namespace quintaro::testing_support
