#pragma once
// The pictures of the current folder that share the open picture's extension, for the
// next and prior commands and the film roll. UI thread only.

#include <filesystem>
#include <vector>

namespace quintaro {

class TFilesInAFolderList {
 public:
  // An empty list at position 0. The program uses the one instance of GetInstance.
  TFilesInAFolderList() = default;
  static TFilesInAFolderList& GetInstance();

  // Rebuilds the list: every file (folders skipped) in the folder of `fileName` whose
  // extension equals its extension without regard to case, sorted without regard to case
  // in the user's locale, each named by the folder's canonical path and its own name. The
  // position becomes that of `fileName` (compared the same way), or 0 when it is not there.
  void CreateFileListFromAFolder(const std::filesystem::path& fileName);

  // These three throw std::out_of_range on an empty list or a position outside it.
  std::filesystem::path GetFileName() const;
  // Next, wrapping from the last to the first.
  std::filesystem::path GetNextFileName();
  // Prior, wrapping from the first to the last.
  std::filesystem::path GetPriorFileName();

  const std::vector<std::filesystem::path>& GetFileList() const { return files_; }
  int FileIndex() const { return index_; }
  // Position -1: the next GetNextFileName gives the first file.
  void GotoFirst() { index_ = -1; }
  void Last() {}

 private:
  std::vector<std::filesystem::path> files_;
  int index_ = 0;
};

}  // namespace quintaro
