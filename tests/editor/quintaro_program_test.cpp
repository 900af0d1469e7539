// The quintaro program itself, started and ended as a desktop session would.

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <filesystem>

#include "desktop_tools.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "qt_application.h"
#include "services/exception_log.h"
#include "services/file_operations.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempHome;

// Waits (bounded) until the started program has made its temporary folder: by then its
// window exists and the signals are handled.
bool WaitUntilStarted(QProcess& program) {
  const fs::path temp = TFileOperations::GetTemp();
  for (int i = 0; i < 3000 && program.state() == QProcess::Running; ++i) {
    if (fs::is_directory(temp)) return true;
    program.waitForFinished(10);
  }
  return false;
}

TEST(QuintaroProgram, EndsItsSessionOnTerminationSignalsAsThroughTheCloseButton) {
  testing_support::Application();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TempHome home;
    testing_support::FakeDesktopTools tools;
    ScopedEnv cache("XDG_CACHE_HOME", (home.path() / "cache").string());
    QProcess program;
    program.setProgram(QString::fromStdString((fs::path(QUINTARO_BIN_DIR) / "quintaro").string()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    ASSERT_TRUE(program.waitForStarted(20000));
    ASSERT_TRUE(WaitUntilStarted(program)) << "signal " << signal;
    WriteFileAtomically(TFileOperations::GetTemp() / "leftover.tmp", "x");
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(30000)) << "signal " << signal;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
    EXPECT_EQ(program.exitCode(), 0) << "signal " << signal;
    // The close sequence ran: the temporary folder is empty (no picture, so no last.jpg).
    EXPECT_TRUE(fs::is_empty(TFileOperations::GetTemp())) << "signal " << signal;
    EXPECT_EQ(RegistryKey("Software\\Tarvolt\\Quintaro").ReadDword("SecondMonitorMode"), 2u);
    EXPECT_FALSE(fs::exists(ExceptionLogPath())) << ReadWholeFile(ExceptionLogPath());
  }
}

}  // namespace
}  // namespace quintaro
