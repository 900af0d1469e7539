/*
 * Replaces the program file with a downloaded build at start and launches it, undoing the
 * replacement if the launch fails. UpdateExeVersion first asks Objection whether the build may be
 * used, then links, renames, records the status and restarts. That order keeps a file at the
 * program's path throughout, and the kept link is what a failed start is rolled back with.
 */
#include "services/updater/program_swap.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "services/updater/version_file.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

void RemoveKeptVersionFile(const fs::path& program) {
  std::error_code ignored;
  // Errors are ignored because either file may already be absent.
  fs::remove(KeptVersionFilePath(program), ignored);
  fs::remove(SignaturePath(KeptVersionFilePath(program)), ignored);
}

// Why the downloaded build may not be swapped in; empty when it may.
std::string Objection(const TUpdateSetup& setup, const fs::path& fresh) {
  // The checks build on each other: the key verifies the version file, and only then are its build
  // number and digest used to judge the download.
  if (!setup.key) return "this build has no key to verify it with";
  const fs::path kept = KeptVersionFilePath(setup.programPath);
  std::error_code ec;
  for (const fs::path& file : {kept, SignaturePath(kept)}) {
    // The size is tested before reading, so an oversized file is turned down without being loaded.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > static_cast<std::uintmax_t>(setup.limits.versionFileCap))
      return "its version file " + Quoted(file) + " is missing or too large";
  }
  const auto cap = static_cast<std::uintmax_t>(setup.limits.versionFileCap);
  const QByteArray versionFile = QByteArray::fromStdString(ReadWholeFile(kept, cap));
  const QByteArray signature = QByteArray::fromStdString(ReadWholeFile(SignaturePath(kept), cap));
  if (!VerifySignature(versionFile, signature, *setup.key))
    return "its version file does not carry the maker's signature";
  const TAnnouncement announcement = ParseAnnouncement(versionFile);
  // A signature alone does not make a build acceptable: with program build 120, a signed build 120
  // or 119 is refused.
  if (announcement.build <= setup.programBuild)
    return "build " + std::to_string(announcement.build) + " is not newer than build " +
           std::to_string(setup.programBuild);
  // Sha256OfFile returns an empty array for an unreadable file, so an empty announced digest must
  // be ruled out first or the two would compare equal.
  if (announcement.sha256.isEmpty() || Sha256OfFile(fresh) != announcement.sha256)
    return "it does not match the digest its version file gives";
  return {};
}

}  // namespace

TStartUpdate UpdateExeVersion(const TUpdateSetup& setup) {
  const fs::path& program = setup.programPath;
  const fs::path fresh = NewProgramPath(program), old = OldProgramPath(program);
  const auto step = [&](TSwapStep next) {
    if (setup.beforeSwapStep) setup.beforeSwapStep(next);
  };
  try {
    std::error_code ec;
    // link fails when its new name already exists, so a leftover from the last swap has to go
    // first.
    fs::remove(old, ec);
    // The file alone is not enough: the status must say the download finished, which
    // DownloadNewVersion records last.
    if (!fs::exists(fresh, ec) || !setup.settings ||
        setup.settings->GetNewVersionStatus() != TNewVersionStatus::nvDownloadFinnished)
      return TStartUpdate::Continue;

    if (const std::string objection = Objection(setup, fresh); !objection.empty()) {
      LogLine("The downloaded program " + Quoted(fresh) + " was not swapped in: " + objection);
      // Removed together with its version files so that the next start does not examine the same
      // rejected build again.
      fs::remove(fresh, ec);
      RemoveKeptVersionFile(program);
      return TStartUpdate::Continue;
    }

    step(TSwapStep::KeepOld);
    // A hard link gives the running file a second name without taking away the first; renaming it
    // would leave a moment with no program.
    if (::link(program.c_str(), old.c_str()) != 0) {
      LogLine("No program update: cannot keep " + Quoted(program) + " as " + Quoted(old) + ": " +
              std::strerror(errno));
      return TStartUpdate::Continue;
    }
    step(TSwapStep::MoveNewInPlace);
    if (::rename(fresh.c_str(), program.c_str()) != 0) {
      LogLine("No program update: cannot move " + Quoted(fresh) + " in place: " +
              std::strerror(errno));
      fs::remove(old, ec);
      return TStartUpdate::Continue;
    }
    step(TSwapStep::MarkUpdated);
    // The new build is already in place here, so a status that cannot be saved is logged and the
    // restart still goes ahead.
    try {
      setup.settings->SetNewVersionStatus(TNewVersionStatus::nvUpdated);
    } catch (const std::exception& error) {
      LogLine(error.what());
    }
    step(TSwapStep::Restart);
    const OwnSessionStart start =
        setup.launch ? setup.launch(program, {}) : OwnSessionStart{false, "no way to start it"};
    if (!start.started) {
      LogLine("The updated program did not start, the previous one is back: " + start.error);
      // This rename also discards the new build, whose only remaining name was the program's path.
      if (::rename(old.c_str(), program.c_str()) != 0)
        LogLine("Cannot put " + Quoted(old) + " back: " + std::strerror(errno));
      return TStartUpdate::Continue;
    }
    RemoveKeptVersionFile(program);
    return TStartUpdate::EndForRestart;
  } catch (const std::exception& error) {
    LogLine(std::string("Program update: ") + error.what());
    return TStartUpdate::Continue;
  }
}

}  // namespace quintaro
