#include <gtest/gtest.h>

#include <filesystem>

#include "platform/atomic_file.h"
#include "services/file_operations.h"
#include "services/program_data_folders.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::TempHome;

TEST(ProgramDataFolders, AreMadeOnAFreshAccountAndLeftAloneLater) {
  TempHome home;  // not even the data folder exists
  ASSERT_FALSE(fs::exists(home.data()));
  CreateProgramDataFolders();
  for (const fs::path& folder : {home.data() / "Tarvolt", TFileOperations::GetProgramDataDirectory(),
                                 TFileOperations::GetTemplatesDirectory(), TFileOperations::GetTemp()})
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  WriteFileAtomically(TFileOperations::GetTemplatesDirectory() / "Warm", "kept");
  CreateProgramDataFolders();
  EXPECT_EQ(ReadWholeFile(TFileOperations::GetTemplatesDirectory() / "Warm"), "kept");
}

TEST(ProgramDataFolders, ClearingTheTemporaryFolderNeverReachesOutOfIt) {
  TempHome home;
  TempFolder outside;
  WriteFileAtomically(outside / "photo.jpg", "the user's");
  CreateProgramDataFolders();
  const fs::path temp = TFileOperations::GetTemp();
  WriteFileAtomically(temp / "last.jpg", "x");
  fs::create_directories(temp / "sub" / "deeper");
  WriteFileAtomically(temp / "sub" / "deeper" / "a", "x");
  fs::create_directory_symlink(outside.path(), temp / "link to folder");
  fs::create_directory_symlink(outside.path(), temp / "sub" / "nested link");
  fs::create_symlink(outside / "photo.jpg", temp / "link to file");

  ClearTempFolder();
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_EQ(ReadWholeFile(outside / "photo.jpg"), "the user's");

  // A temporary folder that is itself a link is replaced, not emptied through the link.
  fs::remove(temp);
  fs::create_directory_symlink(outside.path(), temp);
  ClearTempFolder();
  EXPECT_FALSE(fs::is_symlink(temp));
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_EQ(ReadWholeFile(outside / "photo.jpg"), "the user's");
}

}  // namespace
}  // namespace quintaro
