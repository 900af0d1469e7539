#pragma once
// One long-lived worker thread that runs the same body on request. Requests made while a
// run is in progress are not refused and not stacked: they become the one run that follows
// it, so the newest state is always rendered and nothing is rendered twice for nothing.
//
// Stopping sets a flag the body checks between its steps; the join serves the UI
// dispatcher's queue while it waits, since the body may be waiting for a synchronised call.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quintaro {

class TCoalescingThread {
 public:
  // `name` prefixes the log line of a failure that escapes the body.
  TCoalescingThread(std::string name, std::function<void()> body);
  // Stops and joins.
  ~TCoalescingThread();
  TCoalescingThread(const TCoalescingThread&) = delete;
  TCoalescingThread& operator=(const TCoalescingThread&) = delete;

  // Any thread. Nothing once stopping.
  void Request();
  // A request waits for its run.
  bool Pending() const;
  // A run is in progress or waits.
  bool Busy() const;
  bool Stopping() const { return stopping_.load(); }
  // The waiting run is dropped, the current one ends at its next step; returns when the
  // thread has ended. On the UI thread the dispatcher's queue is served meanwhile.
  void StopAndJoin();

 private:
  void Loop();

  const std::string name_;
  const std::function<void()> body_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool running_ = false;
  bool ended_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace quintaro
