#pragma once
// One lock per picture, within the program: every writer of a picture's sidecar files and
// working JPEG (the editor's load and history saves, the headless renderer) holds it while
// it reads and writes them, so a prepared copy and its description, or a screen copy and
// its description, always belong together. Keyed by the canonical working file; the same
// thread may take it again while it holds it.

#include <filesystem>
#include <memory>
#include <string>

namespace quintaro {

class TPictureLock {
 public:
  explicit TPictureLock(const std::filesystem::path& workingFile);
  ~TPictureLock();
  TPictureLock(const TPictureLock&) = delete;
  TPictureLock& operator=(const TPictureLock&) = delete;

  struct Entry;

 private:
  std::string key_;
  std::shared_ptr<Entry> entry_;
};

}  // namespace quintaro
