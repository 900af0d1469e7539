#include "services/program/exception_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "services/files/file_operations.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::mutex& WriterLock() {
  static std::mutex lock;
  return lock;
}

// Holds an exclusive lock on the log's folder, so a second running editor waits its turn.
// The folder, not the file: the file is replaced by every write.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

std::string ReadTail(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  const std::streamoff start = size > static_cast<std::streamoff>(kLogTailBytes)
                                   ? size - static_cast<std::streamoff>(kLogTailBytes)
                                   : 0;
  in.seekg(start);
  std::string bytes(static_cast<std::size_t>(size - start), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (start > 0) {
    // The first line was cut by the read: it is not a whole entry.
    const std::size_t end = bytes.find('\n');
    bytes.erase(0, end == std::string::npos ? bytes.size() : end + 1);
  }
  return bytes;
}

// Lines end in LF or CR LF; a last line without an end still counts.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The locale's long time without its time-zone field: the time as the clock shows it.
QString TimeFormatWithoutZone(const QString& format) {
  QString kept;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    kept += c;
  }
  return kept.simplified();
}

}  // namespace

fs::path ExceptionLogPath() {
  return TFileOperations::GetProgramDataDirectory() / std::string(kExceptionLogFileName);
}

QString LogEntry(const QDateTime& when, const QString& text, const QLocale& locale) {
  QString oneLine = text;
  oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString date = locale.toString(when.date(), QLocale::ShortFormat);
  const QString time = locale.toString(when.time(), TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
  return date + QLatin1Char(' ') + time + QStringLiteral(": ") + oneLine;
}

void AppendLineToLogFile(const fs::path& file, std::string_view line) {
  std::lock_guard<std::mutex> guard(WriterLock());
  fs::create_directories(file.parent_path());
  FolderLock folderLock(file.parent_path());
  const std::string old = ReadTail(file);
  std::vector<std::string_view> lines = SplitLines(old);
  if (lines.size() > kLogLinesBeforeAppend) lines.erase(lines.begin());
  std::string bytes;
  bytes.reserve(old.size() + line.size() + 1);
  for (std::string_view kept : lines) {
    bytes += kept;
    bytes += '\n';
  }
  bytes += line;
  bytes += '\n';
  // Written at every step of an opening, on the window's thread: not waited for to reach
  // the disk (a power cut may lose its last lines).
  WriteFileAtomically(file, bytes, FileDurability::LeftToTheSystem);
}

void AppendToLog(const QString& text) {
  const QString entry = LogEntry(QDateTime::currentDateTime(), text, QLocale::system());
  const QByteArray utf8 = entry.toUtf8();
  try {
    AppendLineToLogFile(ExceptionLogPath(), std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  } catch (const std::exception& error) {
    // The log cannot report its own failure; the entry is not lost from sight.
    std::fprintf(stderr, "quintaro: the log could not be written (%s): %s\n", error.what(), utf8.constData());
  }
}

void AppendToLog(std::string_view text) {
  AppendToLog(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ReadExceptionLog() {
  std::lock_guard<std::mutex> guard(WriterLock());
  return ReadTail(ExceptionLogPath());
}

void InstallExceptionLogSink() {
  SetLogSink([](const std::string& text) { AppendToLog(std::string_view(text)); });
}

}  // namespace quintaro
