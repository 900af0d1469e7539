#pragma once
// The one way lower layers report something that is not an error for the caller
// (a skipped overlay, an unknown blend code). The program decides where it goes
// (the editor appends to its log file); by default it goes to standard error.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace quintaro {

using LogSink = std::function<void(const std::string& text)>;

// Replaces the sink; an empty sink restores the default. Thread-safe.
void SetLogSink(LogSink sink);

// Sends one line to the sink. Thread-safe.
void LogLine(const std::string& text);

// Logs `text` only the first time this key is seen (per process).
void LogOnce(const std::string& key, const std::string& text);

// A caught failure as a line of text: what() of a standard exception, `unknown` for
// anything else thrown.
std::string FailureText(const std::exception_ptr& failure, std::string_view unknown = "unknown failure");

}  // namespace quintaro
