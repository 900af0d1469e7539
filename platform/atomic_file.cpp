#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quintaro {

namespace fs = std::filesystem;

namespace {

fs::path TemporaryNameFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++));
}

// The process id in a temporary name of ours for `target` (".<name>.tmp-<pid>-<n>"), or
// 0 when `entry` is not one.
pid_t WriterOfTemporary(const std::string& entry, const std::string& prefix) {
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string_view rest = std::string_view(entry).substr(prefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size() || dash > 9) return 0;
  const auto digits = [](std::string_view text) {
    for (char c : text)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A writer killed between creating its temporary and the rename leaves the temporary
// behind; the next write of the same target removes those whose process is gone, so they
// do not pile up beside sidecars and templates. A live process's temporary (ours or
// another's) is never touched, nor anything but a plain file.
void RemoveStaleTemporaries(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  const pid_t self = ::getpid();
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const pid_t writer = WriterOfTemporary(it->path().filename().string(), prefix);
    if (writer <= 0 || writer == self || !ProcessIsGone(writer)) continue;
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

void SyncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const fs::path& target, const std::function<void(const fs::path& temporary)>& write,
                         FileDurability durability) {
  RemoveStaleTemporaries(target);
  const fs::path temporary = TemporaryNameFor(target);
  try {
    write(temporary);
    if (!fs::exists(temporary))
      throw std::runtime_error("Could not write \"" + target.string() + "\"");
    if (durability == FileDurability::Synced) SyncFile(temporary);
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec)
      throw std::runtime_error("Could not write \"" + target.string() + "\": " + ec.message());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes, FileDurability durability) {
  const auto write = [&](const fs::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
      throw std::runtime_error("Could not write \"" + target.string() + "\": " +
                               std::strerror(errno));
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    out.close();
    // The reason (a full disk, most likely) goes into the message for the log and the user.
    if (!out)
      throw std::runtime_error("Could not write \"" + target.string() + "\": " +
                               std::strerror(errno ? errno : EIO));
  };
  WriteFileAtomically(target, write, durability);
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not read \"" + path.string() + "\"");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Could not read \"" + path.string() + "\"");
  return content.str();
}

std::string ReadWholeFile(const fs::path& path, std::uintmax_t limit) {
  const auto tooLarge = [&] {
    return FileTooLarge("\"" + path.string() + "\" is larger than " + std::to_string(limit) +
                        " bytes: it is not read");
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not read \"" + path.string() + "\"");
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > limit) throw tooLarge();
  // A pipe or a file that grows: read in pieces up to one byte past the limit.
  std::string content;
  char piece[64 * 1024];
  while (in) {
    const std::uintmax_t room = limit - std::min<std::uintmax_t>(limit, content.size()) + 1;
    in.read(piece, static_cast<std::streamsize>(std::min<std::uintmax_t>(sizeof piece, room)));
    content.append(piece, static_cast<std::size_t>(in.gcount()));
    if (content.size() > limit) throw tooLarge();
  }
  if (in.bad()) throw std::runtime_error("Could not read \"" + path.string() + "\"");
  return content;
}

}  // namespace quintaro
