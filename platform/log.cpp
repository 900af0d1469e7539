/*
 * Sends lines to one process-wide sink, or to standard error when none is set, and turns caught
 * exceptions into text. The sink runs with the log lock held, so it must not log or replace the
 * sink itself.
 */
#include "platform/log.h"

#include <iostream>
#include <mutex>
#include <set>

namespace quintaro {

namespace {
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(LogLock());
  Sink() = std::move(sink);
}

void LogLine(const std::string& text) {
  std::lock_guard<std::mutex> lock(LogLock());
  if (Sink())
    Sink()(text);
  else
    std::cerr << text << '\n';
}

void LogOnce(const std::string& key, const std::string& text) {
  static std::mutex seen_lock;
  static std::set<std::string> seen;
  {
    std::lock_guard<std::mutex> lock(seen_lock);
    if (!seen.insert(key).second) return;
  }
  // Called after seen_lock is released, so a slow sink does not hold up other key checks.
  LogLine(text);
}

std::string FailureText(const std::exception_ptr& failure, std::string_view unknown) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return std::string(unknown);
  }
}

}  // namespace quintaro
