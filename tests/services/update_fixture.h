/*
 * Builds a throwaway installation on disk and a signed release for it, so that a test can run the
 * updater end to end and then look at the files, the status, the recorded launches and the log.
 * The constructor makes the state before an update; Announce puts a release on the host, while
 * PlaceDownloadedBuild writes what a finished download leaves behind without any network.
 * MakeSetup ties the updater to this state by a pointer and a lambda that captures the sandbox, so
 * a setup must not outlive its sandbox.
 */
#pragma once
// A sandbox for the updater: a stub "program" (a shell script printing "old") in a
// temporary program folder with its ruler pictures, a temporary settings home, the
// maker's signing key, the fake update host and a recorded launcher.

#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core_application.h"
#include "fake_update_host.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "services/settings/qv_settings.h"
#include "services/updater/update_setup.h"
#include "signing_fixtures.h"
#include "test_folders.h"

namespace quintaro::testing_support {

inline const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
inline const QByteArray kNewProgram = "#!/bin/sh\necho new\n";

// Made on the first call and kept for the whole process, so a host that serves with it and a
// client that adds it as a CA agree on the same certificate.
inline const HostCertificate& TestHostCertificate() {
  static const HostCertificate certificate = MakeHostCertificate();
  return certificate;
}

// The version file of the release step: the build, then the digest of `announced`.
inline QByteArray VersionFile(int build, const QByteArray& announced) {
  // Build 285 gives "285\r\n", then the 64 hex digits of the SHA-256 digest and a last "\r\n".
  return QByteArray::number(build) + "\r\n" +
         QCryptographicHash::hash(announced, QCryptographicHash::Sha256).toHex() + "\r\n";
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec) ? ReadWholeFile(file) : std::string("<missing>");
}

inline bool IsExecutable(const std::filesystem::path& file) {
  struct stat info {};
  // All three execute bits must be set: 0755 & 0111 is 0111, while 0744 leaves 0100 and fails.
  return ::stat(file.c_str(), &info) == 0 && (info.st_mode & 0111) == 0111;
}

// What a program prints.
inline std::string Output(const std::filesystem::path& program) {
  ProcessOptions options;
  options.program = program;
  return RunChildProcess(options).standardOutput;
}

struct Launch {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

class UpdateSandbox {
 public:
  // Without a host for tests that fork: no server thread then.
  explicit UpdateSandbox(bool withHost = true) {
    CoreApplication();
    if (withHost) host_ = std::make_unique<FakeUpdateHost>(TestHostCertificate());
    std::filesystem::create_directories(programFolder_ / "UserInterface");
    WriteFileAtomically(program_, kOldProgram.toStdString());
    ::chmod(program_.c_str(), 0755);
    for (const char* picture : kRulerPictures) WriteFileAtomically(programFolder_ / picture, "present");
    settings_.SetNewVersionStatus(TNewVersionStatus::nvUpdated);
    SetLogSink([this](const std::string& text) {
      std::lock_guard guard(logLock_);
      log_.push_back(text);
    });
  }
  // The sink holds the address of this sandbox, so it is replaced here, before logLock_ and log_
  // are destroyed.
  ~UpdateSandbox() { SetLogSink({}); }

  TUpdateSetup MakeSetup(Word build = 284) {
    TUpdateSetup setup;
    setup.hostAddress = host_ ? host_->BaseAddress() : QStringLiteral("https://127.0.0.1:9/");
    setup.programPath = program_;
    setup.tempFolder = folder_ / "temp";
    setup.key = maker_.PublicKey();
    setup.programBuild = build;
    setup.settings = &settings_;
    setup.launch = [this](const std::filesystem::path& program, const std::vector<std::string>& arguments) {
      // Recorded before launchWorks_ is looked at, so a refused start counts as a launch too.
      launches_.push_back({program, arguments});
      OwnSessionStart start;
      start.started = launchWorks_;
      if (!launchWorks_) start.error = "refused by the test";
      return start;
    };
    setup.isConnected = [] { return true; };
    setup.tls = QSslConfiguration::defaultConfiguration();
    // No system CA vouches for the test certificate; without this line the TLS handshake with the
    // host would fail.
    setup.tls.addCaCertificate(TestHostCertificate().certificate);
    setup.limits.idleTimeout = std::chrono::seconds(10);
    setup.limits.checkBudget = std::chrono::seconds(60);
    return setup;
  }

  // The host announces `content` as `build` through `versionFile`, signed by the maker.
  void Announce(const char* versionFile, const char* file, int build, const QByteArray& content) {
    // The digest comes from the content served below, and the signature covers the version file,
    // not the program. A test breaks this chain by serving something else under one of the three
    // names afterwards.
    const QByteArray version = VersionFile(build, content);
    host().Serve(versionFile, {version});
    host().Serve(QString(versionFile) + ".sig", {maker_.Sign(version)});
    host().Serve(file, {content});
  }

  // A build downloaded at the last close, as the updater leaves it.
  void PlaceDownloadedBuild(const QByteArray& content, int build, TNewVersionStatus status) {
    const std::filesystem::path fresh = NewProgramPath(program_);
    WriteFileAtomically(fresh, content.toStdString());
    ::chmod(fresh.c_str(), 0755);
    const QByteArray version = VersionFile(build, content);
    WriteFileAtomically(KeptVersionFilePath(program_), version.toStdString());
    WriteFileAtomically(SignaturePath(KeptVersionFilePath(program_)),
                        maker_.Sign(version).toStdString());
    settings_.SetNewVersionStatus(status);
  }

  // Names in the program folder, sorted (hidden temporary files included).
  std::vector<std::string> ProgramFolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(programFolder_))
      names.push_back(entry.path().filename().string());
    // directory_iterator has no fixed order, and the tests compare with literal lists. Capitals
    // sort first: "UserInterface" comes before "quintaro".
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must not be called in a sandbox built without a host, as host_ is null then.
  FakeUpdateHost& host() { return *host_; }

  int LogLinesContaining(const std::string& part) {
    std::lock_guard guard(logLock_);
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    }));
  }

 protected:
  TempHome home_;
  TempFolder folder_;
  // Members are initialised in the order they are declared: folder_ must come before
  // programFolder_, and that before program_.
  std::filesystem::path programFolder_ = folder_ / "program";
  std::filesystem::path program_ = programFolder_ / "quintaro";
  TQVSettings settings_;
  SigningKey maker_;
  std::unique_ptr<FakeUpdateHost> host_;
  std::vector<Launch> launches_;
  bool launchWorks_ = true;
  std::mutex logLock_;
  std::vector<std::string> log_;
};

}  // namespace quintaro::testing_support
