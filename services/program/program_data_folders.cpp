#include "services/program/program_data_folders.h"

#include <filesystem>
#include <vector>

#include "services/files/file_operations.h"

namespace quintaro {

namespace fs = std::filesystem;

void CreateProgramDataFolders() {
  const fs::path programData = TFileOperations::GetProgramDataDirectory();
  const fs::path tarvolt = programData.parent_path();
  // The user's data folder itself is missing on a fresh account.
  fs::create_directories(tarvolt.parent_path());
  fs::create_directory(tarvolt);
  for (const fs::path& folder :
       {programData, TFileOperations::GetTemplatesDirectory(), TFileOperations::GetTemp()})
    fs::create_directory(folder);
}

void ClearTempFolder(std::string_view keep) {
  const fs::path temp = TFileOperations::GetTemp();
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(temp, ec);
  if (fs::is_directory(status)) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
      if (!keep.empty() && entry.path().filename() == keep && entry.is_regular_file() && !entry.is_symlink())
        continue;
      entries.push_back(entry.path());
    }
    // remove_all never follows a link: a link inside goes, what it points at stays.
    for (const fs::path& entry : entries) fs::remove_all(entry);
  } else if (fs::exists(status)) {
    fs::remove(temp);
  }
  fs::create_directories(temp);
}

}  // namespace quintaro
