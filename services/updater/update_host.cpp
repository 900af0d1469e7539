/*
 * Downloads files over HTTPS with a size cap, an idle timeout and one deadline shared by all
 * fetches of a TUpdateHost. The streaming Fetch does the work: it starts the request, runs a local
 * event loop while signal handlers pass chunks to the sink, then judges the outcome. Problems
 * found during the transfer are stored and the reply aborted, so the exception is thrown after the
 * loop has ended and not from inside a Qt signal handler.
 */
#include "services/updater/update_host.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

#include "services/updater/update_error.h"

namespace quintaro {

std::optional<QUrl> UpdateFolderAddress(const QString& base, std::string* why) {
  QString text = base.trimmed();
  if (text.isEmpty()) {
    if (why) *why = "no update host is set";
    return std::nullopt;
  }
  // With the slash supplied, a base with or without one at its end gives the same folder.
  if (!text.endsWith(QLatin1Char('/'))) text += QLatin1Char('/');
  const QUrl folder(text + QStringLiteral("Update/"), QUrl::StrictMode);
  if (!folder.isValid() || folder.scheme() != QStringLiteral("https") || folder.host().isEmpty()) {
    if (why) *why = "the update host \"" + base.toStdString() + "\" is not an https address";
    return std::nullopt;
  }
  return folder;
}

TUpdateHost::TUpdateHost(QUrl updateFolder, QSslConfiguration tls,
                         std::chrono::milliseconds idleTimeout, Clock::time_point deadline)
    : folder_(std::move(updateFolder)),
      tls_(std::move(tls)),
      idleTimeout_(idleTimeout),
      deadline_(deadline) {}

QUrl TUpdateHost::Address(const QString& path) const {
  // Joined as plain text, so the folder has to end in a slash, as UpdateFolderAddress makes it.
  return QUrl(folder_.toString() + path, QUrl::StrictMode);
}

QByteArray TUpdateHost::Fetch(const QString& path, qint64 cap) {
  QByteArray bytes;
  // If the transfer fails, the exception leaves this method and the partial bytes are dropped.
  Fetch(path, cap, [&](QByteArrayView chunk) {
    bytes.append(chunk);
    return true;
  });
  return bytes;
}

void TUpdateHost::Fetch(const QString& path, qint64 cap,
                        const std::function<bool(QByteArrayView)>& sink) {
  const QUrl address = Address(path);
  const std::string name = address.toString().toStdString();
  // Always throws, so no code after a call to it runs.
  const auto fail = [&](const std::string& what) {
    throw TUpdateError("\"" + name + "\": " + what);
  };
  // The cast truncates: 0.4 ms left becomes 0 and counts as over.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  if (left.count() <= 0) fail("the time for the update check is over");

  QNetworkRequest request(address);
  request.setSslConfiguration(tls_);
  // Qt takes 0 as no timeout at all, hence the lower bound of 1; the upper bound keeps the value
  // within an int.
  request.setTransferTimeout(static_cast<int>(std::clamp<long long>(idleTimeout_.count(), 1, 1 << 30)));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);

  const std::unique_ptr<QNetworkReply> reply(manager_.get(request));
  std::string failure;
  qint64 received = 0;
  // The first reason is kept, and it is set before abort because abort makes the reply emit
  // signals that run the handlers here again.
  const auto stop = [&](const std::string& why) {
    if (failure.empty()) failure = why;
    reply->abort();
  };
  const auto take = [&] {
    if (!failure.empty()) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    received += chunk.size();
    // Counted before the sink sees the chunk, so the sink never gets more than `cap` bytes, even
    // when the host announces no length.
    if (received > cap) return stop("larger than " + std::to_string(cap) + " bytes");
    if (!sink(chunk)) stop("the bytes could not be stored");
  };
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    // An announced length over the cap ends the transfer without waiting for that many bytes.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > cap)
      stop("larger than " + std::to_string(cap) + " bytes");
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A coarse timer may fire up to 5 % early, and a millisecond count rounds down: the
  // transfer ends only once the clock has passed the deadline, so a later fetch of the
  // same check is never started inside a budget this one was cut off for.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  const auto armDeadline = [&] {
    deadline.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()),
                            std::chrono::milliseconds(0)));
  };
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    if (Clock::now() < deadline_) return armDeadline();
    stop("the time for the update check is over");
  });
  armDeadline();
  // A reply that has already finished would not emit finished again, and the loop would wait until
  // the deadline.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();
  // Collects bytes that were still buffered when the reply finished.
  take();

  // Has to come before the reply's own error: an abort from `stop` also shows up as a cancelled
  // operation and would be reported as a stall.
  if (!failure.empty()) fail(failure);
  if (reply->error() == QNetworkReply::OperationCanceledError ||
      reply->error() == QNetworkReply::TimeoutError)
    fail("no progress for " + std::to_string(idleTimeout_.count()) + " ms");
  if (reply->error() != QNetworkReply::NoError) fail(reply->errorString().toStdString());
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 200) fail("the host answered " + std::to_string(status));
  // The reply's address is the one reached after redirects, not the one requested.
  if (reply->url().scheme() != QStringLiteral("https")) fail("redirected away from https");
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  // A host that sends no length leaves nothing to compare, and the transfer passes this test.
  if (length.isValid() && length.toLongLong() != received) fail("cut short");
}

}  // namespace quintaro
