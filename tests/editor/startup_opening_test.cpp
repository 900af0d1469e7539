/*
 * Checks the decision about what the editor opens at start, made from the command-line arguments,
 * the last opened file and a test of whether that file may be reopened. That test is passed in as
 * a function, so one case table runs without files while the other check uses real ones in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "editor/session/startup_opening.h"
#include "platform/atomic_file.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

TEST(StartupOpening, CommandLineDecidesWhatOpens) {
  const QString last = QStringLiteral("/photos/last.jpg");
  // Says yes to every path, so the outcomes below depend on the names and the number of arguments
  // alone.
  const auto exists = [](const fs::path&) { return true; };
  struct Case {
    QStringList arguments;
    QString lastFileOpened;
    std::optional<QString> open, import;
    bool showLast;
    std::optional<QString> reopen;
  };
  // One argument ending in lower-case .qtp is imported, and the last picture still shows if its
  // path is absolute. With other arguments the first one is opened and the last picture is left
  // out.
  const Case cases[] = {
      {{}, last, {}, {}, true, last},
      {{}, {}, {}, {}, false, {}},  // never opened anything: the window stays empty
      {{}, "pics/last.jpg", {}, {}, false, {}},  // a relative name depends on the start folder
      {{"/p/a.qtp"}, "last.jpg", {}, "/p/a.qtp", false, {}},
      {{"/p/a.jpg"}, last, "/p/a.jpg", {}, false, {}},
      {{"/p/a.QTP"}, last, "/p/a.QTP", {}, false, {}},  // upper case: a picture
      {{"/p/a.qtp"}, last, {}, "/p/a.qtp", true, last},
      {{"/p/a.qtp"}, {}, {}, "/p/a.qtp", false, {}},
      {{"/p/a.jpg", "/p/b.qtp"}, last, "/p/a.jpg", {}, false, {}},
      {{"/p/a.qtp", "/p/b.jpg"}, last, "/p/a.qtp", {}, false, {}},  // two: the first opens
      {{"/p/x.qtp/photo"}, last, "/p/x.qtp/photo", {}, false, {}},    // a folder's point
      {{"/p/.qtp"}, last, {}, "/p/.qtp", true, last},
  };
  for (const Case& c : cases) {
    const TStartupOpening plan = PlanStartupOpening(c.arguments, c.lastFileOpened, exists);
    const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(plan.fileToOpen, c.open) << what;
    EXPECT_EQ(plan.templateToImport, c.import) << what;
    EXPECT_EQ(plan.showLastPicture, c.showLast) << what;
    EXPECT_EQ(plan.lastFileToOpen, c.reopen) << what;
  }
}

TEST(StartupOpening, OnlyARegularFileIsReopened) {
  testing_support::TempFolder folder;
  WriteFileAtomically(folder / "photo.jpg", "x");
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a last
  // file that turns out to be one must not be reopened at start.
  ASSERT_EQ(::mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
  fs::create_directory(folder / "folder.jpg");
  const auto isRegular = [](const fs::path& path) { return fs::is_regular_file(path); };
  for (const char* name : {"photo.jpg", "fifo.jpg", "folder.jpg", "gone.jpg"}) {
    const QString file = QString::fromStdString((folder / name).string());
    const TStartupOpening plan = PlanStartupOpening({}, file, isRegular);
    EXPECT_TRUE(plan.showLastPicture) << name;  // the picture of the last close shows anyway
    EXPECT_EQ(plan.lastFileToOpen.has_value(), std::string(name) == "photo.jpg") << name;
  }
}

}  // namespace
}  // namespace quintaro
