#pragma once
// The front end's work folder: a new folder of its own (mode 0700) for every running
// program, in the user's cache folder, so two front ends at once never meet. It holds
// dcraw's developments, which are the program's own temporary files: the folder is deleted
// when the program ends (the trash is for the user's files). A running program holds a
// lock on its folder; a folder nobody holds (its program was killed) is deleted when the
// next front end starts.

#include <filesystem>

namespace quintaro {

// CacheHome()/Tarvolt/Kelvaro: where the work folders are made.
std::filesystem::path WorkFoldersParent();

class TWorkFolder {
 public:
  // Deletes the folders of programs that are gone, then creates and locks a new one;
  // throws std::runtime_error naming it when it cannot.
  TWorkFolder();
  // Deletes the folder; a failure is logged, never thrown.
  ~TWorkFolder();
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;

  const std::filesystem::path& GetWorkFolder() const { return path_; }

 private:
  std::filesystem::path path_;
  int lock_ = -1;
};

}  // namespace quintaro
