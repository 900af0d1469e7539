#pragma once
// The editor's log, exceptions.txt in the program-data folder: one entry per line, "<short
// date> <long time>: text" in the user's locale, UTF-8. Each append keeps the file to 101
// lines: with more than 100 lines the first one goes before the new one is added, so a file
// written only by the program settles at 101. Failures of every part of the program, and
// the steps of opening a picture, land here; so do the lines of the lower layers once
// InstallExceptionLogSink has run.
//
// One writer for all threads (a lock in the process, a lock on the folder against a
// second instance); the file is rewritten atomically, and only its tail is read, so a huge
// file left by something else costs a bounded read.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quintaro {

inline constexpr std::string_view kExceptionLogFileName = "exceptions.txt";
// With more lines than this the first one is dropped before an append.
inline constexpr std::size_t kLogLinesBeforeAppend = 100;
// Bytes read from the end of the file; an older start is dropped with its cut line.
inline constexpr std::size_t kLogTailBytes = 256 * 1024;

std::filesystem::path ExceptionLogPath();

// Appends one entry stamped now. Never throws: when the log cannot be written the entry
// goes to standard error.
void AppendToLog(const QString& text);
void AppendToLog(std::string_view text);

// The entry for `text` at `when`: a line break inside the text becomes a blank, so an
// entry stays one line.
QString LogEntry(const QDateTime& when, const QString& text, const QLocale& locale);

// Appends `line` to `file` by the rule above; throws when the file cannot be written.
void AppendLineToLogFile(const std::filesystem::path& file, std::string_view line);

// The log's bytes as they stand (at most its tail), for sending it; empty when missing.
std::string ReadExceptionLog();

// Makes AppendToLog the sink of the lower layers' log lines (platform/log.h).
void InstallExceptionLogSink();

}  // namespace quintaro
