#pragma once
// Every file the program writes goes through here: the content is written to a
// temporary name in the target's folder, flushed, and renamed over the target, so a
// crash or a failed save never leaves a half-written file and never destroys the old one.
// The temporary reaches the disk before the rename unless the writer says the file may be
// lost with the last seconds before a power cut (the log): the wait for the disk is
// milliseconds on a solid-state disk and tens of them on a spinning one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quintaro {

// Calls write(temporaryPath), which must create that file; on success renames it to
// `target`. On any failure the temporary file is removed, `target` is untouched and
// the exception propagates (std::runtime_error naming the target for rename errors).
// Temporaries of `target` that a killed writer left behind (".<name>.tmp-<pid>-<n>" whose
// process is gone) are removed first; those of live processes are left alone.
enum class FileDurability { Synced, LeftToTheSystem };
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const std::filesystem::path& temporary)>& write,
                         FileDurability durability = FileDurability::Synced);

// Writes `bytes` as the whole content of `target`, atomically.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         FileDurability durability = FileDurability::Synced);

// Reads a whole file; throws std::runtime_error naming the file when it cannot.
std::string ReadWholeFile(const std::filesystem::path& path);

// A file refused for its size before its content was read.
class FileTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a whole file of at most `limit` bytes. A larger file (also one that grows past the
// limit while it is read) throws FileTooLarge naming the file and the limit, without
// reading more than one byte beyond it; other failures throw as above.
std::string ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace quintaro
