/*
 * Builds the list of pictures that next and previous step through, from the folder of the file
 * that is open. A list is filled from one file name, which sets both the extension to look for and
 * the starting position; the getters then move that position and wrap at the ends. Filling must
 * come first, because the getters raise on an empty list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "services/files/files_in_a_folder_list.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::vector<std::string> Names(const TFilesInAFolderList& list) {
  std::vector<std::string> names;
  for (const fs::path& file : list.GetFileList()) names.push_back(file.filename().string());
  return names;
}

void Touch(const fs::path& file) { WriteFileAtomically(file, "x"); }

TEST(FolderList, SameExtensionAnyCaseSortedWithoutCaseAndWrapping) {
  TempFolder folder;
  // The whole extension is compared, without regard to case: "e.jpeg" and "f.jpg.png" stay out
  // although both resemble ".jpg".
  for (const char* name : {"c.JPG", "B.jpg", "a.jpg", "d.png", "e.jpeg", "f.jpg.png"}) Touch(folder / name);
  fs::create_directories(folder / "photos.jpg");  // a folder that ends like the extension

  TFilesInAFolderList list;
  list.CreateFileListFromAFolder(folder / "B.jpg");
  // Plain byte order would put "B.jpg" before "a.jpg".
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "B.jpg", "c.JPG"}));
  EXPECT_EQ(list.FileIndex(), 1);
  EXPECT_EQ(list.GetFileName(), list.GetFileList()[1]);
  EXPECT_EQ(list.GetNextFileName().filename(), "c.JPG");
  EXPECT_EQ(list.GetNextFileName().filename(), "a.jpg");  // from the last to the first
  EXPECT_EQ(list.GetPriorFileName().filename(), "c.JPG");  // from the first to the last
  EXPECT_EQ(list.GetPriorFileName().filename(), "B.jpg");

  // GotoFirst puts the position before the first file, so the next step gives "a.jpg" and not
  // "B.jpg".
  list.GotoFirst();
  EXPECT_EQ(list.GetNextFileName().filename(), "a.jpg");
  EXPECT_TRUE(list.GetFileList().front().is_absolute());
}

TEST(FolderList, OnlyTheOpenFile) {
  TempFolder folder;
  Touch(folder / "only.nef");
  Touch(folder / "other.jpg");
  TFilesInAFolderList list;
  list.CreateFileListFromAFolder(folder / "only.nef");
  EXPECT_EQ(list.GetNextFileName().filename(), "only.nef");
  EXPECT_EQ(list.GetPriorFileName().filename(), "only.nef");
}

TEST(FolderList, OpenFileFoundByItsCanonicalName) {
  TempFolder folder;
  fs::create_directories(folder / "real");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Touch(folder / "real" / name);
  fs::create_directory_symlink(folder / "real", folder / "link");

  TFilesInAFolderList list;
  // Another spelling of the same file: through a link and with "." and ".." in it.
  list.CreateFileListFromAFolder(folder / "link" / "." / ".." / "real" / "c.jpg");
  // Sorted, the files are a, b and c, so "c.jpg" is found at index 2 despite the detour in its
  // name.
  EXPECT_EQ(list.FileIndex(), 2);
  EXPECT_EQ(list.GetFileName(), fs::canonical(folder / "real" / "c.jpg"));

  // A name that is not in the folder resets the position.
  list.CreateFileListFromAFolder(folder / "real" / "gone.jpg");
  EXPECT_EQ(list.FileIndex(), 0);
  EXPECT_EQ(list.GetFileName().filename(), "a.jpg");
}

TEST(FolderList, EmptyListGettersRaise) {
  TempFolder folder;
  TFilesInAFolderList list;
  // A missing folder does not raise here; it leaves an empty list, and the getters raise instead.
  list.CreateFileListFromAFolder(folder / "missing" / "x.jpg");
  EXPECT_TRUE(list.GetFileList().empty());
  EXPECT_THROW(list.GetFileName(), std::out_of_range);
  EXPECT_THROW(list.GetNextFileName(), std::out_of_range);
  EXPECT_THROW(list.GetPriorFileName(), std::out_of_range);
  // Both calls give the same address: the list is shared by the whole program.
  EXPECT_EQ(&TFilesInAFolderList::GetInstance(), &TFilesInAFolderList::GetInstance());
}

}  // namespace
}  // namespace quintaro
