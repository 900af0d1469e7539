// Each of the program's file writers is killed at random moments while it writes; the
// files it writes must always be the old or the new content, never a part, and the
// temporaries a killed write leaves must not pile up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"

extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKillsPerWriter = 30;
constexpr std::string_view kLogName = "exceptions.txt";

// A copy and the description it is made with: the description is removed before the copy
// is written and written after it, so a killed write may leave it missing (the copy is
// then made again), but a description present always describes its copy.
struct Described {
  const char* copy;
  const char* description;
};

struct KilledWriter {
  const char* name;
  bool appendsLines = false;  // the log: every line whole instead of one of two versions
  std::vector<Described> described = {};
};

const KilledWriter kWriters[] = {
    {"settings"},
    {"dictionary"},
    {"history"},
    {"prepared copy", false, {{"photos/Quintaro/a_rotated.jpg", "photos/Quintaro/a_rotated.jpg.nfo"}}},
    {"screen copies",
     false,
     {{"photos/Quintaro/a_rotated.jpg", "photos/Quintaro/a_rotated.jpg.nfo"},
      {"photos/Quintaro/ro_a.jpg", "photos/Quintaro/a.jpg.ro"},
      {"photos/Quintaro/rrc_a_rotated.jpg", "photos/Quintaro/a_rotated.jpg.rrc"}}},
    {"presets"},
    {"template"},
    {"log", true},
    {"export"},
    {"working jpeg"},
    {"last.jpg"},
};

void PrintTo(const KilledWriter& writer, std::ostream* out) { *out << writer.name; }

bool IsTemporary(const fs::path& file) {
  static const std::regex pattern(R"(\..+\.tmp-[0-9]+-[0-9]+)");
  return std::regex_match(file.filename().string(), pattern);
}

std::string Slurp(const fs::path& file) { return ReadWholeFile(file); }

class WriterProcess {
 public:
  WriterProcess(const std::string& writer, const fs::path& folder, const std::string& generation) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string errors = (folder.parent_path() / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::string program = QUINTARO_KILL_WRITER, name = writer, where = folder.string(), turn = generation;
    char* argv[] = {program.data(), name.data(), where.data(), turn.data(), nullptr};
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output_ = fds[0];
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
  }
  ~WriterProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(output_);
  }

  // Waits for the next completed write; false when none came within the time-out.
  bool WaitForWrite() {
    pollfd ready{output_, POLLIN, 0};
    char byte;
    return ::poll(&ready, 1, 60000) == 1 && ::read(output_, &byte, 1) == 1;
  }

  // The wait status once it has ended.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  int Kill() {
    ::kill(pid_, SIGKILL);
    return Wait();
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

class KilledWriterTest : public testing::TestWithParam<KilledWriter> {
 protected:
  void SetUp() override {
    std::string name = GetParam().name;
    for (char& c : name)
      if (c == ' ' || c == '.') c = '_';
    root_ = fs::path(testing::TempDir()) / "killed_writers" / name;
    fs::remove_all(root_);
    fs::create_directories(root_);
  }

  std::string Errors() const {
    std::error_code ec;
    return fs::exists(root_ / "stderr.txt", ec) ? Slurp(root_ / "stderr.txt") : std::string();
  }

  void WriteOnce(const fs::path& folder, const std::string& generation) {
    WriterProcess writer(GetParam().name, folder, generation);
    const int status = writer.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Errors();
  }

  // The files of a folder by their path inside it, temporaries counted apart.
  std::map<fs::path, std::string> Files(const fs::path& folder, int* temporaries = nullptr) const {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      // Private folders of the program's temporary folder (developments): a killed writer
      // leaves its own there, and the program empties that folder as a whole.
      if (entry.path().parent_path().parent_path().filename() == "temp") continue;
      if (IsTemporary(entry.path())) {
        if (temporaries) ++*temporaries;
        continue;
      }
      files[fs::relative(entry.path(), folder)] = Slurp(entry.path());
    }
    return files;
  }

  // Every file the writer changes is one of its two versions, whole; the log is whole lines.
  void ExpectOldOrNew(const std::string& when) {
    const auto old = Files(root_ / "ref0"), fresh = Files(root_ / "ref1"), now = Files(root_ / "work");
    // 0 or 1: the version the file is; -1: missing.
    std::map<fs::path, int> version;
    for (const auto& [file, content] : fresh) {
      if (file.filename() == kLogName) {
        if (GetParam().appendsLines) ExpectWholeLines(now, file, content, when);
        continue;  // other writers' log lines carry the time
      }
      if (!now.count(file)) {
        version[file] = -1;
        continue;
      }
      const std::string& current = now.at(file);
      const bool isNew = current == content, isOld = old.count(file) && current == old.at(file);
      ASSERT_TRUE(isNew || isOld) << when << ": " << file << " is neither version (" << current.size() << " bytes)";
      version[file] = isNew ? 1 : 0;
    }
    for (const auto& [gone, v] : version) {
      if (v >= 0) continue;
      const fs::path& file = gone;  // a plain reference: clang 14 cannot capture a binding
      const bool description = std::any_of(GetParam().described.begin(), GetParam().described.end(),
                                           [&](const Described& d) { return file == d.description; });
      EXPECT_TRUE(description) << when << ": " << file << " is gone";
    }
    for (const Described& d : GetParam().described)
      if (version[d.description] >= 0) {
        EXPECT_EQ(version[d.description], version[d.copy]) << when << ": " << d.description << " describes another copy";
      }
  }

  void ExpectWholeLines(const std::map<fs::path, std::string>& now, const fs::path& file, const std::string& line,
                        const std::string& when) {
    ASSERT_TRUE(now.count(file)) << when;
    const std::string& log = now.at(file);
    ASSERT_TRUE(!log.empty() && log.back() == '\n') << when;
    std::istringstream lines(log);
    for (std::string read; std::getline(lines, read);) ASSERT_EQ(read + '\n', line) << when << ": a broken log line";
  }

  fs::path root_;
};

TEST_P(KilledWriterTest, FilesAreOldOrNewAndTemporariesDoNotPileUp) {
  ASSERT_NO_FATAL_FAILURE(WriteOnce(root_ / "ref0", "0"));
  ASSERT_NO_FATAL_FAILURE(WriteOnce(root_ / "ref1", "1"));
  ASSERT_NO_FATAL_FAILURE(WriteOnce(root_ / "work", "0"));

  // One write's duration, so the kills fall anywhere in a write.
  Clock::duration period;
  {
    WriterProcess writer(GetParam().name, root_ / "work", "loop");
    ASSERT_TRUE(writer.WaitForWrite()) << Errors();
    const auto start = Clock::now();
    ASSERT_TRUE(writer.WaitForWrite() && writer.WaitForWrite()) << Errors();
    period = (Clock::now() - start) / 2;
  }
  const auto periodUs = std::chrono::duration_cast<std::chrono::microseconds>(period).count();
  std::mt19937 random(20261215u + static_cast<unsigned>(std::string(GetParam().name).size()));
  std::uniform_int_distribution<long> delayUs(0, std::max<long>(1000, periodUs * 3 / 2));

  int mostTemporaries = 0;
  for (int kill = 0; kill < kKillsPerWriter; ++kill) {
    const std::string when = "after kill " + std::to_string(kill + 1);
    {
      WriterProcess writer(GetParam().name, root_ / "work", "loop");
      ASSERT_TRUE(writer.WaitForWrite()) << when << ": " << Errors();
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
      const int status = writer.Kill();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << when << ": the writer failed: " << Errors();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectOldOrNew(when));
    int temporaries = 0;
    Files(root_ / "work", &temporaries);
    mostTemporaries = std::max(mostTemporaries, temporaries);
  }
  // A killed write leaves at most one temporary per file it writes until the next write.
  EXPECT_LE(mostTemporaries, 4);

  ASSERT_NO_FATAL_FAILURE(WriteOnce(root_ / "work", "1"));
  int temporaries = 0;
  const auto now = Files(root_ / "work", &temporaries);
  EXPECT_EQ(temporaries, 0) << "the next write clears what killed writes left";
  for (const auto& [file, content] : Files(root_ / "ref1"))
    if (file.filename() != kLogName) {
      EXPECT_EQ(now.at(file), content) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWriterTest, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<KilledWriter>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace quintaro
