#pragma once
// The front end's work folder: a new folder of its own (mode 0700) for every running
// program, in the user's cache folder, so two front ends at once never meet. It holds
// dcraw's developments and goes to the trash when the program ends. A running program
// holds a lock on its folder; a folder nobody holds (its program was killed) goes to the
// trash when the next front end starts.

#include <filesystem>

namespace quintaro {

// CacheHome()/Tarvolt/Kelvaro: where the work folders are made.
std::filesystem::path WorkFoldersParent();

// Moves a folder with its content to the trash, silently; false on any failure.
bool RecycleFolder(const std::filesystem::path& folder);

class TWorkFolder {
 public:
  // Recycles the folders of programs that are gone, then creates and locks a new one;
  // throws std::runtime_error naming it when it cannot.
  TWorkFolder();
  // Recycles the folder; a failure is logged, never thrown.
  ~TWorkFolder();
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;

  const std::filesystem::path& GetWorkFolder() const { return path_; }

 private:
  std::filesystem::path path_;
  int lock_ = -1;
};

}  // namespace quintaro
