#pragma once
// Fetching files from the maker's update host: HTTPS only (a redirect never leads to
// plain HTTP), always from the host and never from a cache, each file under a size cap,
// abandoned after a time without progress and at the end of the whole check's time.
// Blocking: runs a local event loop (user input excluded) on the calling thread, which
// must be able to run one (the UI thread, or a thread with a Qt event dispatcher).

#include <QByteArray>
#include <QByteArrayView>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quintaro {

// base + "Update/" (a missing slash at the end of the base is supplied); nothing, with the
// reason in `why`, unless the base is an https address.
std::optional<QUrl> UpdateFolderAddress(const QString& base, std::string* why = nullptr);

class TUpdateHost {
 public:
  using Clock = std::chrono::steady_clock;

  // `tls` says which certificates are trusted (the system's; tests add their own).
  TUpdateHost(QUrl updateFolder, QSslConfiguration tls, std::chrono::milliseconds idleTimeout,
              Clock::time_point deadline);

  // The whole file at `path` below the update folder, at most `cap` bytes. Throws
  // TUpdateError naming the file for every failure (no answer, not HTTP 200, too large,
  // cut short, stalled, past the deadline).
  QByteArray Fetch(const QString& path, qint64 cap);
  // The same, handing the bytes to `sink` as they arrive; a sink that returns false ends
  // the transfer as a failure.
  void Fetch(const QString& path, qint64 cap, const std::function<bool(QByteArrayView)>& sink);

  QUrl Address(const QString& path) const;

 private:
  QUrl folder_;
  QSslConfiguration tls_;
  std::chrono::milliseconds idleTimeout_;
  Clock::time_point deadline_;
  QNetworkAccessManager manager_;
};

}  // namespace quintaro
