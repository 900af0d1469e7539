/*
 * Looks on the update host for a newer program build, missing pictures and a newer installer, and
 * accepts what passes its signature or digest check. Ready creates the shared host connection that
 * the fetching methods rely on. For a program build, the signed version file is stored beside it
 * and the status is set last, which is what UpdateExeVersion looks for at the next start. For an
 * installer, the verified path is held in memory until RunInstaller uses it.
 */
#include "services/updater/updater.h"

#include <QString>

#include <string>

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "services/updater/download_file.h"
#include "services/updater/update_error.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

// The time budget starts running here and not at the first fetch, and every check made through
// this object draws on it.
TUpdater::TUpdater(TUpdateSetup setup)
    : setup_(std::move(setup)), deadline_(TUpdateHost::Clock::now() + setup_.limits.checkBudget) {}

// Success is remembered through host_, while a failure is not, so a later call tests the
// conditions again. An empty address is no error and is not logged.
bool TUpdater::Ready() {
  if (host_) return true;
  std::string why;
  const std::optional<QUrl> folder = UpdateFolderAddress(setup_.hostAddress, &why);
  if (!folder) {
    if (!setup_.hostAddress.trimmed().isEmpty()) LogOnce("update host refused", "No updates: " + why);
    return false;
  }
  if (!setup_.key) {
    LogOnce("update key missing", "No updates: this build has no key to verify them with");
    return false;
  }
  // With no connection test set, the host is assumed reachable.
  if (setup_.isConnected && !setup_.isConnected()) return false;
  host_.emplace(*folder, setup_.tls, setup_.limits.idleTimeout, deadline_);
  return true;
}

bool TUpdater::ProgramFolderWritable() {
  const fs::path folder = setup_.programPath.parent_path();
  if (CanWriteInto(folder)) return true;
  LogOnce("update program folder", "No program update: the program folder " + Quoted(folder) +
                                       " cannot be written (a system install updates through "
                                       "its package manager)");
  return false;
}

// Call only after Ready has returned true, because host_ and the key are used unchecked. Fetch and
// signature errors are passed on to the caller.
TSignedVersion TUpdater::FetchVersionFile(const char* name) {
  TSignedVersion version;
  version.file = host_->Fetch(QString::fromLatin1(name), setup_.limits.versionFileCap);
  version.signature =
      host_->Fetch(QString::fromLatin1(name) + kSignatureSuffix, setup_.limits.versionFileCap);
  version.announcement =
      ReadSignedAnnouncement(version.file, version.signature, *setup_.key, QString::fromLatin1(name));
  // A missing digest matters only for a newer build; with program build 120, an announcement of
  // 120 may lack one because nothing will be downloaded from it.
  if (version.announcement.build > setup_.programBuild && version.announcement.sha256.isEmpty())
    throw TUpdateError(std::string("\"") + name + "\" gives no digest of the build it announces");
  // A copy for whoever looks into the temporary folder; nothing depends on it.
  try {
    fs::create_directories(setup_.tempFolder);
    WriteFileAtomically(setup_.tempFolder / name, version.file.toStdString());
    WriteFileAtomically(SignaturePath(setup_.tempFolder / name), version.signature.toStdString());
  } catch (const std::exception& error) {
    LogLine(std::string("Update: ") + error.what());
  }
  return version;
}

void TUpdater::CheckForNewVersion() {
  if (!Ready()) return;
  const TSignedVersion version = FetchVersionFile(kProgramVersionFile);
  if (version.announcement.build > setup_.programBuild) DownloadNewVersion(version);
  // Reached whether or not there was a newer build, but not when fetching the version file threw.
  FetchMissingPictures();
}

bool TUpdater::DownloadNewVersion(const TSignedVersion& version) {
  if (version.announcement.build <= setup_.programBuild) return false;  // never a downgrade
  // The folder is tested before the transfer, so a large build is not fetched only to find no
  // place for it.
  if (!Ready() || !ProgramFolderWritable()) return false;
  const fs::path target = NewProgramPath(setup_.programPath);
  // Remembered so that a failed download can put it back, for instance when an earlier finished
  // build is still waiting.
  const TNewVersionStatus before = setup_.settings->GetNewVersionStatus();
  // Set first: a download cut off by a crash must never be swapped in.
  setup_.settings->SetNewVersionStatus(TNewVersionStatus::nvDownloadStarted);
  try {
    TDownloadFile file(target);
    host_->Fetch(QString::fromLatin1(kProgramBuildFile), setup_.limits.programCap,
                 [&](QByteArrayView bytes) { return file.Append(bytes); });
    // Compared before anything beside the program is replaced; on a mismatch the exception
    // destroys `file`, which deletes the temporary.
    if (file.Sha256() != version.announcement.sha256)
      throw TUpdateError(Quoted(target) + " does not match the digest its version file gives");
    const fs::path kept = KeptVersionFilePath(setup_.programPath);
    // The version file and signature go first, then the build, then the finished status. A crash
    // in between leaves the status at nvDownloadStarted, which UpdateExeVersion does not swap in.
    WriteFileAtomically(kept, version.file.toStdString());
    WriteFileAtomically(SignaturePath(kept), version.signature.toStdString());
    file.Accept(0755);
    setup_.settings->SetNewVersionStatus(TNewVersionStatus::nvDownloadFinnished);
    return true;
  } catch (const std::exception& error) {
    LogLine(std::string("Program update not taken: ") + error.what());
    // Restoring the status may itself throw, and that must not escape from this handler.
    try {
      setup_.settings->SetNewVersionStatus(before);
    } catch (const std::exception& statusError) {
      LogLine(statusError.what());
    }
    return false;
  }
}

void TUpdater::FetchMissingPictures() {
  for (const char* name : kRulerPictures) {
    std::error_code ec;
    // When the check itself fails, the picture is left alone as if it were there.
    if (fs::exists(setup_.programPath.parent_path() / name, ec) || ec) continue;
    if (!ProgramFolderWritable()) return;
    FetchPicture(name);
  }
}

// Failures are caught here, so one bad picture does not keep the next from being tried.
void TUpdater::FetchPicture(const char* name) {
  const fs::path target = setup_.programPath.parent_path() / name;
  try {
    const QByteArray picture = host_->Fetch(QString::fromLatin1(name), setup_.limits.pictureCap);
    const QByteArray signature =
        host_->Fetch(QString::fromLatin1(name) + kSignatureSuffix, setup_.limits.versionFileCap);
    // A picture has no version file giving its digest, so the signature covers the picture's own
    // bytes.
    if (!VerifySignature(picture, signature, *setup_.key))
      throw TUpdateError(std::string("\"") + name + "\" does not carry the maker's signature");
    const auto* data = reinterpret_cast<const std::uint8_t*>(picture.constData());
    const auto size = static_cast<std::size_t>(picture.size());
    if (DetectImageFormat(data, size) != ImageFileFormat::Bmp)
      throw TUpdateError(std::string("\"") + name + "\" is not a BMP picture");
    // The decoded image is discarded; the call serves to reject a file that has a BMP header but
    // broken contents.
    LoadImageFromMemory(data, size, name);  // throws ImageError when it does not decode
    fs::create_directories(target.parent_path());
    // Written only after all checks, since an existing file would not be fetched again by
    // FetchMissingPictures.
    WriteFileAtomically(target, picture.toStdString());
  } catch (const std::exception& error) {
    LogLine(std::string("Picture update not taken: ") + error.what());
  }
}

void TUpdater::CheckForNewInstaller() {
  if (!Ready()) return;
  const TSignedVersion version = FetchVersionFile(kInstallerVersionFile);
  if (version.announcement.build > setup_.programBuild && DownloadInstaller(version.announcement))
    RunInstaller();
}

bool TUpdater::DownloadInstaller(const TAnnouncement& announcement) {
  if (!Ready() || announcement.build <= setup_.programBuild) return false;
  const fs::path target = setup_.tempFolder / kInstallerLocalName;
  // Cleared before the transfer, so that after a failure RunInstaller cannot start an installer
  // from an earlier call.
  verifiedInstaller_.reset();
  try {
    fs::create_directories(setup_.tempFolder);
    TDownloadFile file(target);
    host_->Fetch(QString::fromLatin1(kInstallerFile), setup_.limits.programCap,
                 [&](QByteArrayView bytes) { return file.Append(bytes); });
    // The announcement comes from a version file whose signature was checked, which extends that
    // check to the installer through its digest.
    if (file.Sha256() != announcement.sha256)
      throw TUpdateError(Quoted(target) + " does not match the digest its version file gives");
    file.Accept(0755);
    verifiedInstaller_ = target;
    return true;
  } catch (const std::exception& error) {
    LogLine(std::string("Installer not taken: ") + error.what());
    return false;
  }
}

// Does nothing unless DownloadInstaller has succeeded since the last run.
bool TUpdater::RunInstaller() {
  if (!verifiedInstaller_ || !setup_.launch) return false;
  const std::string folder = setup_.programPath.parent_path().string();
  // The installer is pointed at the running program's folder: for "/opt/app/prog" the last
  // argument is "/DIR=/opt/app".
  const OwnSessionStart start = setup_.launch(
      *verifiedInstaller_, {"/VERYSILENT", "/CLOSEAPPLICATIONS", "/DIR=" + folder});
  // Reset whether or not the start worked, so another attempt needs a new verified download.
  verifiedInstaller_.reset();
  if (!start.started) LogLine("The installer did not start: " + start.error);
  return start.started;
}

}  // namespace quintaro
