/*
 * Moves an item into the trash by reserving a name first and moving second. MoveToTrash normalises
 * the path, creates the folders and tries candidate names until ClaimName creates the info file
 * for one; MoveItem then brings the item to that name under files. The exclusively created info
 * file acts as the lock between processes, so it has to exist before the item moves. When the move
 * fails the info file is unlinked again, which frees the name.
 */
#include "platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/user_folders.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Bounds the search for a free name: a trash holding this many items of one name is broken.
constexpr int kMaxNameTries = 10000;

// Local time without a zone suffix; the 19 characters and the terminator fit the buffer.
std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Reads errno when called, so nothing that may change errno can come between the failing call and
// this one.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure too, otherwise the loop could spin without progress. A short
    // write just advances `done`, and the next round sends the rest.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Creates info/<name>.trashinfo exclusively: whoever creates it owns the name.
enum class Claim { Claimed, Taken, Failed };

Claim ClaimName(const fs::path& infoFile, const std::string& content, std::string& error) {
  // O_EXCL makes the test for an existing file and its creation one step, so two processes can't
  // both get the name.
  const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Claim::Taken;
    error = ErrnoText("Could not write \"" + infoFile.string() + "\"");
    return Claim::Failed;
  }
  const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
  // close may overwrite errno, and the message below needs the value from the write or fsync.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    errno = savedErrno;
    error = ErrnoText("Could not write \"" + infoFile.string() + "\"");
    ::unlink(infoFile.c_str());
    return Claim::Failed;
  }
  return Claim::Claimed;
}

// Moves `item` to `target`; across file systems by a copy and a removal.
bool MoveItem(const fs::path& item, const fs::path& target, std::string& error) {
  if (::rename(item.c_str(), target.c_str()) == 0) return true;
  // Only EXDEV, a target on another file system, leads to the copy; other errors end the move
  // here.
  if (errno != EXDEV) {
    error = ErrnoText("Could not move \"" + item.string() + "\" to the trash");
    return false;
  }
  std::error_code ec;
  // Symbolic links are copied as links, not as the files they point to.
  fs::copy(item, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (!ec) fs::remove_all(item, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
    error = "Could not move \"" + item.string() + "\" to the trash: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

fs::path UserTrashFolder() { return DataHome() / "Trash"; }

std::string TrashInfoPath(const fs::path& absolute) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 128 up give table indices of 0 to 15: byte 0xC3 becomes "%C3", a
  // space "%20".
  for (const unsigned char c : absolute.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

TrashResult MoveToTrash(const fs::path& item) {
  TrashResult result;
  std::error_code ec;
  const fs::path absolute = fs::absolute(item, ec).lexically_normal();
  // symlink_status looks at the link itself, so a dangling link still counts as an existing item.
  if (ec || !fs::exists(fs::symlink_status(absolute, ec))) {
    result.error = "\"" + item.string() + "\" does not exist";
    return result;
  }
  fs::path name = absolute.filename();
  // A path with a trailing slash has an empty filename: "/a/b/" takes its name "b" from the parent
  // path "/a/b".
  if (name.empty()) name = absolute.parent_path().filename();
  const fs::path trash = UserTrashFolder();
  const fs::path files = trash / "files";
  const fs::path info = trash / "info";
  fs::create_directories(trash.parent_path(), ec);
  for (const fs::path& folder : {trash, files, info}) {
    // The order matters: the trash folder has to exist before files and info inside it. A folder
    // that already exists is fine.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      result.error = ErrnoText("Could not create \"" + folder.string() + "\"");
      return result;
    }
  }
  const std::string content = "[Trash Info]\nPath=" + TrashInfoPath(absolute) +
                              "\nDeletionDate=" + DeletionDate() + "\n";
  for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
    const std::string candidate =
        attempt == 1 ? name.string() : name.string() + "." + std::to_string(attempt);
    // Catches an item that lies in files without an info file, which the claim alone would not
    // notice.
    if (fs::exists(fs::symlink_status(files / candidate, ec))) continue;
    const fs::path infoFile = info / (candidate + ".trashinfo");
    switch (ClaimName(infoFile, content, result.error)) {
      case Claim::Taken:
        // Goes on with the next attempt of the for loop, whereas the break below leaves only the
        // switch.
        continue;
      case Claim::Failed:
        return result;
      case Claim::Claimed:
        break;
    }
    if (!MoveItem(absolute, files / candidate, result.error)) {
      ::unlink(infoFile.c_str());
      return result;
    }
    result.moved = true;
    result.trashedAs = files / candidate;
    return result;
  }
  result.error = "The trash holds too many items named \"" + name.string() + "\"";
  return result;
}

}  // namespace quintaro
