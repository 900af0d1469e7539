/*
 * Runs MoveToTrash against a trash inside a temporary folder and checks the results on disk: the
 * moved item under files, its record under info, and the source left in place when a move fails.
 * Each test that moves something first creates a TrashHome, so the data folder variable is set
 * before the call.
 */
#include "platform/trash.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/atomic_file.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

// The order of the members matters: data is built from folder's path, and it is destroyed first,
// while the folder still exists.
struct TrashHome {
  TempFolder folder;
  ScopedEnv data{"XDG_DATA_HOME", (folder / "data").string()};
  fs::path trash() const { return folder / "data" / "Trash"; }
};

TEST(Trash, MovesAFolderWithItsContentAndRecordsWhereItCameFrom) {
  TrashHome home;
  const fs::path work = home.folder / "cache" / "work one";
  fs::create_directories(work / "inner");
  WriteFileAtomically(work / "inner" / "1.tiff", "pixels");

  const TrashResult result = MoveToTrash(work);

  ASSERT_TRUE(result.moved) << result.error;
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(result.trashedAs, home.trash() / "files" / "work one");
  EXPECT_EQ(ReadWholeFile(result.trashedAs / "inner" / "1.tiff"), "pixels");
  const std::string info = ReadWholeFile(home.trash() / "info" / "work one.trashinfo");
  // The whole record must match, and the dot stops at a newline, so Path is a single line.
  const std::regex layout(
      "\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(info, parts, layout)) << info;
  EXPECT_EQ(parts[1].str(), TrashInfoPath(work));
  // The literal check pins the encoding of the space, which comparing with TrashInfoPath alone
  // would not.
  EXPECT_NE(parts[1].str().find("/work%20one"), std::string::npos);
  // The mask drops the set-id and sticky bits, so just the 0700 part is compared.
  EXPECT_EQ(fs::status(home.trash() / "files").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(Trash, AnItemOfTheSameNameGetsTheNextFreeName) {
  TrashHome home;
  // Each move frees the path for the next round, and the content, 0 to 2, shows which round's file
  // got which name.
  for (int i = 0; i < 3; ++i) {
    const fs::path file = home.folder / "picture.jpg";
    WriteFileAtomically(file, std::to_string(i));
    ASSERT_TRUE(MoveToTrash(file).moved);
  }
  const fs::path files = home.trash() / "files";
  EXPECT_EQ(ReadWholeFile(files / "picture.jpg"), "0");
  EXPECT_EQ(ReadWholeFile(files / "picture.jpg.2"), "1");
  EXPECT_EQ(ReadWholeFile(files / "picture.jpg.3"), "2");
  EXPECT_TRUE(fs::exists(home.trash() / "info" / "picture.jpg.3.trashinfo"));
}

TEST(Trash, FailuresLeaveTheItemAndNoInfoBehind) {
  TrashHome home;
  EXPECT_FALSE(MoveToTrash(home.folder / "missing").moved);

  // The trash cannot be created: a file stands where its folder would be.
  const fs::path item = home.folder / "item";
  WriteFileAtomically(item, "kept");
  fs::create_directories(home.folder / "data");
  WriteFileAtomically(home.trash(), "not a folder");
  const TrashResult result = MoveToTrash(item);
  EXPECT_FALSE(result.moved);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(ReadWholeFile(item), "kept");
}

TEST(Trash, InfoPathsEncodeEverythingButPlainCharacters) {
  // The slash stays, the percent sign itself becomes %25, and ü gives two escapes, one for each
  // UTF-8 byte.
  EXPECT_EQ(TrashInfoPath("/home/u/a b/%x/ü.dng"), "/home/u/a%20b/%25x/%C3%BC.dng");
  EXPECT_EQ(TrashInfoPath("/a-b_c.d~e/F9"), "/a-b_c.d~e/F9");
}

}  // namespace
}  // namespace quintaro
