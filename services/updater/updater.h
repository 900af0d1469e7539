#pragma once
// The two update checks the editor runs when it closes, one after the other on one
// TUpdater, which bounds them together by the setup's check budget (then whatever is
// still pending counts as no update):
//   CheckForNewVersion: a newer program build is fetched beside the program as "_new"
//     (swapped in at the next start, see program_swap.h), and missing slider-ruler
//     pictures are fetched into the program's UserInterface folder;
//   CheckForNewInstaller: a newer installer is fetched into the temporary folder and
//     started silently.
// Nothing is fetched unless the host is an https address, the build has a key and the
// computer is online. A version file counts only with the maker's signature; a download
// counts only when complete and matching the digest its signed version file gives (the
// pictures carry their own signatures and must be BMP pictures). A download that fails
// is deleted and changes nothing. Blocking; see update_host.h for the thread it needs.

#include <QByteArray>

#include <filesystem>
#include <optional>

#include "services/updater/update_host.h"
#include "services/updater/update_setup.h"
#include "services/updater/version_file.h"

namespace quintaro {

// A version file with its signature, the signature checked.
struct TSignedVersion {
  QByteArray file;
  QByteArray signature;
  TAnnouncement announcement;
};

class TUpdater {
 public:
  // The check budget starts now.
  explicit TUpdater(TUpdateSetup setup);

  // Throws TUpdateError when the version file cannot be fetched or is not signed (the
  // close sequence logs it and goes on).
  void CheckForNewVersion();
  void CheckForNewInstaller();

  // NewVersionStatus goes nvDownloadStarted, then nvDownloadFinnished once the build lies
  // beside the program as "_new" with its version file; on any failure it returns to
  // what it was. False when nothing was put in place.
  bool DownloadNewVersion(const TSignedVersion& version);
  // The installer into the temporary folder; false when nothing was put in place.
  bool DownloadInstaller(const TAnnouncement& announcement);
  // Starts the installer this updater downloaded and verified (nothing else) with
  // "/VERYSILENT", "/CLOSEAPPLICATIONS", "/DIR=<program folder>"; false when it did not start.
  bool RunInstaller();

 private:
  bool Ready();
  bool ProgramFolderWritable();
  TSignedVersion FetchVersionFile(const char* name);
  void FetchMissingPictures();
  void FetchPicture(const char* name);

  TUpdateSetup setup_;
  TUpdateHost::Clock::time_point deadline_;
  std::optional<TUpdateHost> host_;
  std::optional<std::filesystem::path> verifiedInstaller_;
};

}  // namespace quintaro
