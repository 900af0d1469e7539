/*
 * Checks that registering the template file type writes a desktop entry and a MIME package into
 * the user's data folder and rebuilds the desktop's caches only when needed. The tests run against
 * a temporary home, with the cache tools replaced by recording fakes, missing, or real. The
 * rebuild runs on background runners, so each registration is followed by JoinLiveRunners before
 * calls or log lines are counted. A small parser of Exec lines checks the quoting from the
 * reader's side.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/thread_runner.h"
#include "fake_tool.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "services/templates/template_association.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeTool;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::TempHome;

// A plain reading of a desktop entry's Exec value: first the file's string escapes, then
// the quoting of the arguments; field codes stay as they are, "%%" is one '%'.
std::vector<std::string> ParseExec(const std::string& value) {
  // The string escapes must go first, since they wrap the quoting: four backslashes in the file
  // become two here, and the quoting pass below turns those into one.
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      unescaped += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  // any records that an argument has begun, even an empty quoted one, so "" yields an empty
  // argument while a run of spaces yields none.
  bool inQuotes = false, any = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (inQuotes) {
      if (c == '"') inQuotes = false;
      else if (c == '\\' && i + 1 < unescaped.size()) current += unescaped[++i];
      else current += c;
    } else if (c == '"') {
      inQuotes = any = true;
    } else if (c == ' ') {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  for (std::string& argument : arguments) {
    // Only a whole argument such as %f counts as a field code. Inside a longer one each "%%"
    // shrinks to a single sign, so "50%%/x" reads as "50%/x" and "/%%f/x" as "/%f/x".
    if (argument.size() == 2 && argument[0] == '%') continue;  // a field code
    std::string plain;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      plain += argument[i];
      if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    argument = plain;
  }
  return arguments;
}

std::string ExecValue(const std::string& entry) {
  // The newline in the search keeps a key that merely ends in Exec, such as TryExec, from
  // matching; 6 is the length of the searched text. The entry must hold an Exec line that is not
  // its first line.
  const std::size_t start = entry.find("\nExec=") + 6;
  return entry.substr(start, entry.find('\n', start) - start);
}

// Round trip through ParseExec: the paths hold a space, percent signs, a literal %f, and the four
// characters that need a backslash inside quotes. The path must come back as one argument,
// followed by the real field code.
TEST(TemplateAssociation, ExecReadsBackAsTheProgramAndTheFile) {
  for (const std::string program : {"/usr/bin/quintaro", "/home/ann/my apps/50%/quintaro",
                                    "/opt/a\"b\\c$d`e/quintaro", "/opt/100% sure/%f/quintaro"}) {
    const std::string exec = ExecValue(TemplateDesktopEntry(program));
    EXPECT_EQ(ParseExec(exec), (std::vector<std::string>{program, "%f"})) << exec;
  }
  EXPECT_EQ(DesktopExecArgument("/home/ann/my apps/50%/quintaro"), "\"/home/ann/my apps/50%%/quintaro\"");
  EXPECT_EQ(DesktopExecArgument("/a\\b"), "\"/a\\\\\\\\b\"");  // four backslashes in the file
}

// Members are built in the order they stand: the fakes need the tools folder, and the PATH value
// is read from the fakes. Their folders come before /usr/bin, so a lookup finds a fake even where
// the real tool is installed.
struct AssociationHome {
  TempHome home;
  TempFolder tools;
  FakeTool mime{tools.path(), "update-mime-database"};
  FakeTool desktop{tools.path(), "update-desktop-database"};
  ScopedEnv path{"PATH", mime.program().parent_path().string() + ":" + desktop.program().parent_path().string() +
                             ":/usr/bin:/bin"};
};

TEST(TemplateAssociation, WritesBothFilesOnceAndRebuildsTheCachesOnlyAfterAChange) {
  AssociationHome fixture;
  const TTemplateAssociationFiles files = TemplateAssociationFiles();
  const TTemplateAssociationChange first = RegisterTemplateFileAssociation("/opt/quintaro/quintaro");
  TThreadRuner::JoinLiveRunners();
  EXPECT_TRUE(first.desktopEntryWritten && first.mimePackageWritten);
  EXPECT_EQ(files.desktopEntry, fixture.home.data() / "applications" / "tarvolt-quintaro.desktop");
  EXPECT_EQ(files.mimePackage, fixture.home.data() / "mime" / "packages" / "tarvolt-quintaro.xml");
  const std::string entry = ReadWholeFile(files.desktopEntry);
  EXPECT_NE(entry.find("\nMimeType=application/x-quintaro-template;\n"), std::string::npos) << entry;
  const std::string package = ReadWholeFile(files.mimePackage);
  EXPECT_NE(package.find("<glob pattern=\"*.qtp\"/>"), std::string::npos) << package;
  EXPECT_NE(package.find("<comment>Quintaro template</comment>"), std::string::npos) << package;
  // One call with one argument: the mime folder itself, not the packages folder the file went
  // into.
  EXPECT_EQ(fixture.mime.Calls(), (std::vector<std::vector<std::string>>{{(fixture.home.data() / "mime").string()}}));
  EXPECT_EQ(fixture.desktop.Calls(),
            (std::vector<std::vector<std::string>>{{(fixture.home.data() / "applications").string()}}));

  // What the real tools leave behind.
  WriteFileAtomically(fixture.home.data() / "mime" / "mime.cache", "cache");
  // The fakes leave no cache behind, so without these two files the second registration would find
  // its caches missing and rebuild them.
  WriteFileAtomically(fixture.home.data() / "applications" / "mimeinfo.cache", "cache");
  struct stat before {};
  ASSERT_EQ(::stat(files.desktopEntry.c_str(), &before), 0);
  const TTemplateAssociationChange second = RegisterTemplateFileAssociation("/opt/quintaro/quintaro");
  TThreadRuner::JoinLiveRunners();
  EXPECT_FALSE(second.desktopEntryWritten || second.mimePackageWritten);
  struct stat after {};
  // A file replaced by a rename gets another inode, which comparing the contents would not show.
  ASSERT_EQ(::stat(files.desktopEntry.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not even rewritten with the same bytes
  EXPECT_EQ(fixture.mime.Calls().size(), 1u);
  EXPECT_EQ(fixture.desktop.Calls().size(), 1u);

  // The program moved: only its entry changes.
  const TTemplateAssociationChange moved = RegisterTemplateFileAssociation("/usr/local/bin/quintaro");
  TThreadRuner::JoinLiveRunners();
  EXPECT_TRUE(moved.desktopEntryWritten);
  EXPECT_FALSE(moved.mimePackageWritten);
  EXPECT_EQ(fixture.mime.Calls().size(), 1u);
  EXPECT_EQ(fixture.desktop.Calls().size(), 2u);

  // A rebuild cut short (no cache newer than our file) is done at the next start.
  fs::remove(fixture.home.data() / "mime" / "mime.cache");
  // Neither file changes here, so the second mime call can only come from the missing cache. The
  // desktop count is left unchecked: its cache was written before the entry was last changed.
  const TTemplateAssociationChange again = RegisterTemplateFileAssociation("/usr/local/bin/quintaro");
  TThreadRuner::JoinLiveRunners();
  EXPECT_FALSE(again.desktopEntryWritten || again.mimePackageWritten);
  EXPECT_EQ(fixture.mime.Calls().size(), 2u);
}

TEST(TemplateAssociation, MissingCacheToolsAreLoggedOnce) {
  TempHome home;
  TempFolder empty;
  // A PATH of one empty folder makes both tools impossible to find.
  ScopedEnv path("PATH", empty.path().string());
  std::vector<std::string> logged;
  SetLogSink([&](const std::string& text) { logged.push_back(text); });
  RegisterTemplateFileAssociation("/opt/one/quintaro");
  TThreadRuner::JoinLiveRunners();
  // The new program path changes the entry and calls for a rebuild again, yet the log must stay at
  // one line for each tool.
  RegisterTemplateFileAssociation("/opt/two/quintaro");
  TThreadRuner::JoinLiveRunners();
  // The sink holds a reference to the local vector, so it is taken out before the test ends, and
  // only after the runners that may write to it are joined.
  SetLogSink({});
  EXPECT_TRUE(fs::exists(TemplateAssociationFiles().desktopEntry));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("update-mime-database"), std::string::npos) << logged[0];
  EXPECT_NE(logged[1].find("update-desktop-database"), std::string::npos) << logged[1];
}

// With the desktop's own tools (packages.txt installs them), a fresh home learns that the
// editor opens templates.
TEST(TemplateAssociation, TheDesktopNamesTheEditorForTemplatesAfterAFirstStart) {
  if (!fs::exists("/usr/bin/gio")) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
  for (const char* tool : {"/usr/bin/update-desktop-database", "/usr/bin/update-mime-database"})
    ASSERT_TRUE(fs::exists(tool)) << tool << " is missing: scripts/dev installs what packages.txt lists";
  TempHome home;
  std::vector<std::string> logged;
  SetLogSink([&](const std::string& text) { logged.push_back(text); });
  // gio passes over an entry whose program is not there: this one is.
  RegisterTemplateFileAssociation(fs::read_symlink("/proc/self/exe"));
  TThreadRuner::JoinLiveRunners();
  SetLogSink({});
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(logged.empty()) << logged.front();
  ProcessOptions gio;
  gio.program = "/usr/bin/gio";
  gio.arguments = {"mime", std::string(kTemplateMimeType)};
  gio.timeout = std::chrono::seconds(30);
  const ProcessResult result = RunChildProcess(gio);
  ASSERT_TRUE(result.Succeeded()) << result.Describe("gio");
  // gio prints the default after a colon and a space, while the list of registered applications is
  // indented with tabs. The colon in the search therefore tells the default from a mere listing.
  EXPECT_NE(result.standardOutput.find(": tarvolt-quintaro.desktop\n"), std::string::npos)  // the default
      << result.standardOutput;
}

}  // namespace
}  // namespace quintaro
