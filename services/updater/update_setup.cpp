/*
 * Assembles the updater's real dependencies into one TUpdateSetup and derives the names of the
 * files kept beside the program. Limits keep their defaults and the swap-step hook stays empty.
 */
#include "services/updater/update_setup.h"

#include "services/files/file_operations.h"
#include "services/web/internet_connection.h"
#include "services/updater/version_file.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

fs::path RunningProgramPath() {
  // Taken once: after a swap /proc/self/exe names the replaced file.
  static const fs::path path = [] {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, and the static keeps that result for the rest of the
    // run.
    return ec ? fs::path() : self;
  }();
  return path;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  // Appends to the file name without a separator, so "/opt/app/prog" becomes "/opt/app/prog_new"
  // in the same folder.
  result += suffix;
  return result;
}

}  // namespace

TUpdateSetup ThisProgramUpdateSetup(TQVSettings& settings) {
  TUpdateSetup setup;
  setup.hostAddress = settings.GetSetting(QString::fromLatin1(kUpdateHostSetting));
  setup.programPath = RunningProgramPath();
  setup.tempFolder = TFileOperations::GetTemp();
  setup.key = BuiltInVerificationKey();
  setup.programBuild = GetExeBuildNumber();
  // Only a pointer is stored, so the settings object must outlive the setup.
  setup.settings = &settings;
  setup.launch = StartInOwnSession;
  setup.isConnected = IsInternetConnected;
  setup.tls = QSslConfiguration::defaultConfiguration();
  return setup;
}

fs::path NewProgramPath(const fs::path& program) { return WithSuffix(program, "_new"); }
fs::path OldProgramPath(const fs::path& program) { return WithSuffix(program, "_old"); }
fs::path KeptVersionFilePath(const fs::path& program) { return WithSuffix(program, "_new.ver"); }
fs::path SignaturePath(const fs::path& file) { return WithSuffix(file, kSignatureSuffix); }

}  // namespace quintaro
