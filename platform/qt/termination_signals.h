#pragma once
// SIGTERM, SIGINT and SIGHUP (the desktop session ending, `kill`, Ctrl+C in a terminal) are
// turned into a call on the UI thread, so a program closes as through its close button
// (the editor keeps its history and last.jpg, Kelvaro ends its development and removes its
// work folder) instead of dying with its work half done. The signal handler only writes
// to a pipe; the event loop reads it.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quintaro {

class TTerminationSignals : public QObject {
 public:
  // Installs the handlers (one instance at a time); `onSignal` runs on the UI thread with
  // the signal's number, from the event loop.
  explicit TTerminationSignals(std::function<void(int signal)> onSignal);
  // Restores the handlers that were there before.
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

 private:
  void Read();

  std::function<void(int)> on_signal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quintaro
