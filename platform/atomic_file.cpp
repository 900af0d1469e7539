#include "platform/atomic_file.h"

#include <fcntl.h>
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

void SyncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const fs::path& target,
                         const std::function<void(const fs::path& temporary)>& write) {
  const fs::path temporary = TemporaryNameFor(target);
  try {
    write(temporary);
    if (!fs::exists(temporary))
      throw std::runtime_error("Could not write \"" + target.string() + "\"");
    SyncFile(temporary);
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

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
  WriteFileAtomically(target, [&](const fs::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
      throw std::runtime_error("Could not write \"" + target.string() + "\": " +
                               std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw std::runtime_error("Could not write \"" + target.string() + "\"");
  });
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
