#pragma once
// Every file the program writes goes through here: the content is written to a
// temporary name in the target's folder, flushed, and renamed over the target, so a
// crash or a failed save never leaves a half-written file and never destroys the old one.

#include <filesystem>
#include <functional>
#include <string_view>

namespace quintaro {

// Calls write(temporaryPath), which must create that file; on success renames it to
// `target`. On any failure the temporary file is removed, `target` is untouched and
// the exception propagates (std::runtime_error naming the target for rename errors).
// Temporaries of `target` that a killed writer left behind (".<name>.tmp-<pid>-<n>" whose
// process is gone) are removed first; those of live processes are left alone.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const std::filesystem::path& temporary)>& write);

// Writes `bytes` as the whole content of `target`, atomically.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Reads a whole file; throws std::runtime_error naming the file when it cannot.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace quintaro
