/*
 * Checks that CreateProgramDataFolders makes the program's folders without touching what they
 * already hold, and that ClearTempFolder deletes nothing outside the temporary folder. Both tests
 * set up a TempHome before they ask for a path, and the second keeps a file in a separate folder
 * to prove that links are removed without being followed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/atomic_file.h"
#include "services/files/file_operations.h"
#include "services/program/program_data_folders.h"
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
  // Links at the top, inside a subfolder and to a single file: following one of them could cost
  // the outside picture.
  fs::create_directory_symlink(outside.path(), temp / "link to folder");
  fs::create_directory_symlink(outside.path(), temp / "sub" / "nested link");
  fs::create_symlink(outside / "photo.jpg", temp / "link to file");

  // The picture kept for the next start may stay; a link of that name never does.
  ClearTempFolder("last.jpg");
  EXPECT_EQ(ReadWholeFile(temp / "last.jpg"), "x");
  // One entry is left, so the links and the whole tree under "sub" are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
  // Frees the exempt name for a link. The renamed file has no exemption, so it goes with the next
  // clearing.
  fs::rename(temp / "last.jpg", temp / "kept.jpg");
  fs::create_symlink(outside / "photo.jpg", temp / "last.jpg");
  ClearTempFolder("last.jpg");
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_EQ(ReadWholeFile(outside / "photo.jpg"), "the user's");

  WriteFileAtomically(temp / "last.jpg", "x");
  // With no name given nothing is exempt, but the folder itself stays.
  ClearTempFolder();
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_EQ(ReadWholeFile(outside / "photo.jpg"), "the user's");

  // A temporary folder that is itself a link is replaced, not emptied through the link.
  fs::remove(temp);
  // The folder was empty after the last clearing, so the plain remove above could take it away and
  // a link can now stand in its place.
  fs::create_directory_symlink(outside.path(), temp);
  ClearTempFolder();
  EXPECT_FALSE(fs::is_symlink(temp));
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_EQ(ReadWholeFile(outside / "photo.jpg"), "the user's");
}

}  // namespace
}  // namespace quintaro
