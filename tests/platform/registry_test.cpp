/*
 * Tests a settings store that offers registry-like keys and typed values but keeps them in text
 * files, one file per program with a section per key. The tests point the environment at a
 * temporary folder, write through RegistryKey, and then read back through another key object or
 * look at the file's text. Several key objects, threads and processes may write one file, so each
 * write has to keep what the others stored. Failure cases check that a file the store cannot read
 * is left as it is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "platform/user_folders.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::TempHome;

TEST(Registry, KeepsTypeAndReadsNamesWithoutRegardToCase) {
  TempHome home;
  RegistryKey key("\\Software\\Tarvolt\\Quintaro");
  // Making a key object does not create the key; the first write does.
  EXPECT_FALSE(key.Exists());
  key.WriteDword("ExportSize", 2);
  // Quotes, a backslash, a line break, a tab, a control byte and a non-ASCII letter: written raw,
  // some of these would break a file that holds one value per line.
  key.WriteString("LastFileOpened", "/home/me/zdjęcie \"1\"\\a.jpg\nline\ttab\x01");
  // The leading backslash is accepted, and "Software" does not show up in the path: the second
  // part names the folder and the third the file.
  EXPECT_EQ(key.FilePath(), home.config() / "Tarvolt" / "Quintaro.conf");

  RegistryKey other("software\\TARVOLT\\quintaro");
  EXPECT_TRUE(other.Exists());
  EXPECT_EQ(other.ReadDword("exportsize"), 2u);
  EXPECT_EQ(other.ReadString("LASTFILEOPENED"), "/home/me/zdjęcie \"1\"\\a.jpg\nline\ttab\x01");

  // A write replaces value and type, keeping the first spelling of the name.
  other.WriteString("EXPORTSIZE", "big");
  EXPECT_EQ(key.Read("ExportSize"), RegistryValue::String("big"));
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"ExportSize", "LastFileOpened"}));

  const std::string file = ReadWholeFile(key.FilePath());
  EXPECT_NE(file.find("[Software\\Tarvolt\\Quintaro]\n\"ExportSize\"=\"big\"\n"), std::string::npos)
      << file;
  // The largest 32-bit value. The file holds it in decimal, and a signed conversion on the way
  // would give -1.
  key.WriteDword("SecondMonitorMode", 4294967295u);
  EXPECT_NE(ReadWholeFile(key.FilePath()).find("\"SecondMonitorMode\"=dword:4294967295\n"),
            std::string::npos);
  EXPECT_EQ(key.ReadDword("SecondMonitorMode"), 4294967295u);
}

TEST(Registry, MissingAndWrongTypeErrorsNameTheValue) {
  TempHome home;
  RegistryKey key("Software\\Tarvolt\\Quintaro");
  key.WriteString("ExportSize", "2");
  struct Case {
    std::function<void()> read;
    RegistryError::Kind kind;
    std::string name;
  } cases[] = {
      {[&] { key.ReadDword("ExportSize"); }, RegistryError::Kind::WrongType, "ExportSize"},
      {[&] { key.ReadDword("Nothing"); }, RegistryError::Kind::MissingValue, "Nothing"},
      {[&] { key.ReadString("Nothing"); }, RegistryError::Kind::MissingValue, "Nothing"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // ADD_FAILURE does not leave the test, so the other cases still run.
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const RegistryError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.valueName(), c.name);
      EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos);
    }
  }
  key.WriteDword("Flag", 1);
  EXPECT_THROW(key.ReadString("Flag"), RegistryError);
  EXPECT_FALSE(key.ValueExists("nothing"));
  // Parts of the key become parts of a file path, so ".." is refused, as is a second part other
  // than the accepted one.
  EXPECT_THROW(RegistryKey("Software\\Other\\Quintaro"), std::invalid_argument);
  EXPECT_THROW(RegistryKey("Software\\Tarvolt\\..\\x"), std::invalid_argument);
}

TEST(Registry, ReadingCreatesNothing) {
  TempHome home;
  RegistryKey key("Software\\Tarvolt\\Quintaro");
  // Read reports a missing value by an empty result, where ReadDword and ReadString throw.
  EXPECT_FALSE(key.Read("Anything"));
  EXPECT_FALSE(fs::exists(home.config()));
  key.Create();
  EXPECT_TRUE(key.Exists());
  const std::string before = ReadWholeFile(key.FilePath());
  EXPECT_FALSE(key.Read("Anything"));
  // Creating an existing key must leave the file the same byte for byte.
  key.Create();
  EXPECT_EQ(ReadWholeFile(key.FilePath()), before);
}

TEST(Registry, TwoStoresOnOneFileKeepEachOthersValues) {
  TempHome home;
  RegistryKey first("Software\\Tarvolt\\Quintaro");
  RegistryKey second("Software\\Tarvolt\\Quintaro");
  first.WriteDword("A", 1);
  second.WriteDword("B", 2);
  first.WriteString("C", "three");
  // Both objects were made before the first write, so this passes only if values come from the
  // file and not from a copy taken at the start.
  EXPECT_EQ(second.ReadDword("A"), 1u);
  EXPECT_EQ(first.ReadDword("B"), 2u);
  EXPECT_EQ(second.ReadString("C"), "three");

  // Two threads, each with its own store object, writing different values at once.
  constexpr int kValues = 40;
  // Each thread makes its own key, so no object is shared, only the file. If two writers read the
  // same old contents, the later one would drop the other's value; the loop below would miss it
  // among the 80.
  auto writer = [](const char* prefix) {
    RegistryKey key("Software\\Tarvolt\\Quintaro");
    for (int i = 0; i < kValues; ++i) key.WriteDword(prefix + std::to_string(i), i);
  };
  std::thread a(writer, "Left"), b(writer, "Right");
  a.join();
  b.join();
  for (int i = 0; i < kValues; ++i) {
    EXPECT_EQ(first.ReadDword("Left" + std::to_string(i)), static_cast<std::uint32_t>(i));
    EXPECT_EQ(first.ReadDword("Right" + std::to_string(i)), static_cast<std::uint32_t>(i));
  }
  EXPECT_EQ(first.ReadDword("A"), 1u);
}

TEST(Registry, TwoProgramsWritingAtOnceKeepEachOthersValues) {
  TempHome home;
  constexpr int kValues = 30;
  auto writeAll = [](const std::string& prefix) {
    RegistryKey key("Software\\Tarvolt\\Quintaro");
    for (int i = 0; i < kValues; ++i) key.WriteString(prefix + std::to_string(i), prefix);
  };
  // The child inherits the environment and so writes the same file. A mutex inside one process
  // cannot order these writes; the store needs something both processes see.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must leave by _exit, even after an exception: returning would run the destructor of
  // home and the rest of the test program a second time.
  if (child == 0) {
    try {
      writeAll("Child");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  writeAll("Parent");
  int status = 0;
  // Waiting first makes sure that the child's writes are finished before the values are read. A
  // status other than 0 means that one of them threw.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RegistryKey key("Software\\Tarvolt\\Quintaro");
  for (int i = 0; i < kValues; ++i) {
    EXPECT_EQ(key.ReadString("Child" + std::to_string(i)), "Child");
    EXPECT_EQ(key.ReadString("Parent" + std::to_string(i)), "Parent");
  }
}

TEST(Registry, KeysOfOneProgramShareItsFile) {
  TempHome home;
  RegistryKey program("Software\\Tarvolt\\Kelvaro");
  RegistryKey sub("Software\\Tarvolt\\Kelvaro\\Window");
  program.WriteDword("LanguageID", 1);
  sub.WriteDword("LanguageID", 2);
  EXPECT_EQ(program.ReadDword("LanguageID"), 1u);
  // Both keys hold a LanguageID in the same file; the section keeps 1 and 2 apart.
  EXPECT_EQ(sub.ReadDword("LanguageID"), 2u);
  EXPECT_EQ(program.FilePath(), sub.FilePath());
  EXPECT_FALSE(RegistryKey("Software\\Tarvolt\\Quintaro").ValueExists("LanguageID"));
}

TEST(Registry, UnreadableLinesAreIgnoredAndKept) {
  TempHome home;
  RegistryKey key("Software\\Tarvolt\\Quintaro");
  // The key has not written anything yet, so its folder has to be made before the file is put
  // there by hand.
  fs::create_directories(key.FilePath().parent_path());
  WriteFileAtomically(key.FilePath(),
                      "[Software\\Tarvolt\\Quintaro]\n"
                      "\"Good\"=dword:7\n"
                      "\"Broken\"=dword:12x\n"
                      "garbage without quotes\n"
                      "\"Huge\"=dword:99999999999\n");
  EXPECT_EQ(key.ReadDword("Good"), 7u);
  // Trailing characters spoil a number, and 99999999999 is above 4294967295. Both values count as
  // missing; neither is cut down to something that fits.
  EXPECT_FALSE(key.ValueExists("Broken"));
  EXPECT_FALSE(key.ValueExists("Huge"));
  // This write has to carry over the lines that the reader could not understand.
  key.WriteDword("New", 1);
  const std::string file = ReadWholeFile(key.FilePath());
  EXPECT_NE(file.find("garbage without quotes"), std::string::npos);
  EXPECT_NE(file.find("\"Broken\"=dword:12x"), std::string::npos);
  EXPECT_EQ(key.ReadDword("New"), 1u);
  EXPECT_EQ(key.ReadDword("Good"), 7u);
}

TEST(Registry, WriteFailureNamesTheValueAndKeepsTheOldFile) {
  TempFolder folder;
  // A plain file stands where the configuration folder should be, so nothing can be created below
  // it. Unlike missing permissions, this also stops a program run as root.
  WriteFileAtomically(folder / "not-a-folder", "x");
  ScopedEnv config("XDG_CONFIG_HOME", (folder / "not-a-folder").string());
  RegistryKey key("Software\\Tarvolt\\Quintaro");
  try {
    key.WriteDword("ExportSize", 2);
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_EQ(error.kind(), RegistryError::Kind::WriteFailed);
    EXPECT_EQ(error.valueName(), "ExportSize");
    EXPECT_NE(std::string(error.what()).find("ExportSize"), std::string::npos);
  }
  // The failed value must not live on in memory either.
  EXPECT_FALSE(key.ValueExists("ExportSize"));

  // A file that cannot be read is never replaced.
  TempHome home;
  RegistryKey readable("Software\\Tarvolt\\Quintaro");
  readable.WriteDword("Kept", 1);
  fs::rename(readable.FilePath(), readable.FilePath().string() + ".away");
  fs::create_directory(readable.FilePath());  // a folder where the file was
  // Writing means reading the old contents first. If that fails, going on would lose "Kept", so
  // the write is refused.
  EXPECT_THROW(readable.WriteDword("Other", 2), RegistryError);
  EXPECT_TRUE(fs::is_directory(readable.FilePath()));

  // Nor is one too large to be a settings file: it is neither read nor replaced.
  fs::remove(readable.FilePath());
  {
    // The inner block closes the stream, which flushes it before the file is read and measured.
    std::ofstream huge(readable.FilePath(), std::ios::binary);
    huge << "[Software\\Tarvolt\\Quintaro]\n\"Kept\"=dword:1\n";
    // The filler alone is as long as the limit, so the two lines before it push the file just
    // over.
    huge << std::string(kMaxSettingsFileBytes, ';');
  }
  EXPECT_FALSE(readable.ValueExists("Kept"));
  EXPECT_THROW(readable.WriteDword("Other", 2), RegistryError);
  EXPECT_GT(fs::file_size(readable.FilePath()), kMaxSettingsFileBytes);
}

TEST(UserFolders, FollowTheEnvironment) {
  TempFolder folder;
  ScopedEnv config("XDG_CONFIG_HOME", (folder / "c").string());
  // The XDG rules ask for absolute paths, so a relative one is ignored and DataHome falls back to
  // .local/share below HOME.
  ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
  ScopedEnv home("HOME", folder.path().string());
  EXPECT_EQ(ConfigHome(), folder / "c");
  EXPECT_EQ(DataHome(), folder.path() / ".local" / "share");
  EXPECT_EQ(ProgramDataFolder("Kelvaro"), folder.path() / ".local" / "share" / "Tarvolt" / "Kelvaro");
  EXPECT_TRUE(fs::exists(ExecutableFolder()));
}

}  // namespace
}  // namespace quintaro
