/*
 * Runs the updater against a local host and a real folder, and checks what it leaves behind:
 * files, stored status, requests and launches. An update has two halves that meet on disk:
 * CheckForNewVersion fetches and verifies a newer build and leaves it beside the program, and
 * UpdateExeVersion at a later start checks it again, moves it into place and launches it. The
 * tests of the first half serve releases; those of the second begin with a download already placed
 * and use no host. Several tests loop over cases in one sandbox, so each round must first restore
 * what the previous one changed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/image_file.h"
#include "platform/process_runner.h"
#include "services/updater/program_swap.h"
#include "services/updater/update_error.h"
#include "services/updater/updater.h"
#include "update_fixture.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing_support;

// GoogleTest makes a new fixture object for each test, so folders, key, host, launches and log
// start afresh; only the host certificate is shared.
class Updater : public ::testing::Test, public UpdateSandbox {};

TEST_F(Updater, NewerBuildIsFetchedAtCloseAndSwappedInAtTheNextStart) {
  Announce(kProgramVersionFile, kProgramBuildFile, 285, kNewProgram);
  TUpdater(MakeSetup(284)).CheckForNewVersion();

  const fs::path fresh = NewProgramPath(program_);
  EXPECT_EQ(ReadText(fresh), kNewProgram.toStdString());
  EXPECT_TRUE(IsExecutable(fresh));
  EXPECT_EQ(settings_.GetNewVersionStatus(), TNewVersionStatus::nvDownloadFinnished);
  EXPECT_EQ(ReadText(folder_ / "temp" / kProgramVersionFile),
            VersionFile(285, kNewProgram).toStdString());
  // The kept version file and its signature stay beside the new program because the next start
  // verifies the download again from them.
  EXPECT_EQ(ProgramFolderNames(),
            (std::vector<std::string>{"UserInterface", "quintaro", "quintaro_new",
                                      "quintaro_new.ver", "quintaro_new.ver.sig"}));

  // The next start swaps and restarts once, without arguments.
  EXPECT_EQ(UpdateExeVersion(MakeSetup(284)), TStartUpdate::EndForRestart);
  EXPECT_EQ(ReadText(program_), kNewProgram.toStdString());
  // The previous program is kept under another name until the start after the swap, so that a
  // restart that fails can go back to it.
  EXPECT_EQ(ReadText(OldProgramPath(program_)), kOldProgram.toStdString());
  EXPECT_EQ(settings_.GetNewVersionStatus(), TNewVersionStatus::nvUpdated);
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0].program, program_);
  EXPECT_TRUE(launches_[0].arguments.empty());
  // Runs the swapped file, which shows that it kept its execute bits as well as its bytes.
  EXPECT_EQ(Output(program_), "new\n");

  // The start after that (the new build) only deletes "_old".
  EXPECT_EQ(UpdateExeVersion(MakeSetup(285)), TStartUpdate::Continue);
  EXPECT_EQ(ProgramFolderNames(), (std::vector<std::string>{"UserInterface", "quintaro"}));
  // Still the one launch from before: a start that finds nothing to swap must not restart, or the
  // program would restart without end.
  EXPECT_EQ(launches_.size(), 1u);
}

// One way for a download to go wrong. `arrange` runs after a valid release has been announced, and
// replaces a part of it or tightens a limit.
struct Refusal {
  const char* name;
  std::function<void(FakeUpdateHost&, SigningKey&, TUpdateLimits&)> arrange;
  bool raises;  // the version file itself is refused
  // False where the check must end before the program is requested: the version file is refused,
  // or it offers nothing newer.
  bool asksForProgram;
};

TEST_F(Updater, AnythingWrongWithTheDownloadLeavesNoFileAndNoStatusChange) {
  const QByteArray version = VersionFile(285, kNewProgram);
  const auto serveVersion = [&](FakeUpdateHost& host, const QByteArray& file, const QByteArray& signature) {
    host.Serve(kProgramVersionFile, {file});
    host.Serve(QString(kProgramVersionFile) + ".sig", {signature});
  };
  // The cases follow the order of the checks. First come version files that are refused, which
  // raises; then correctly signed files whose build is not newer than 284, which end the check
  // quietly; then programs that fail in transfer, by size or by digest, where the request is made
  // but nothing is raised.
  const std::vector<Refusal> cases = {
      {"signature of the wrong length",
       [&](auto& host, auto& key, auto&) { serveVersion(host, version, key.Sign(version).left(63)); },
       true, false},
      {"signature of another file",
       [&](auto& host, auto& key, auto&) { serveVersion(host, version, key.Sign(VersionFile(285, "x"))); },
       true, false},
      {"signature by another key",
       [&](auto& host, auto&, auto&) { serveVersion(host, version, SigningKey().Sign(version)); },
       true, false},
      {"an HTML page for the version file",
       [&](auto& host, auto& key, auto&) {
         // The signature belongs to the genuine version file, so it does not fit the page that is
         // served.
         serveVersion(host, "<html><body>Welcome</body></html>", key.Sign(version));
       },
       true, false},
      {"version file of 10 MB",
       [&](auto& host, auto& key, auto&) {
         // Signed over all its bytes, so the signature cannot be the reason for the refusal; the
         // size is, at 10 MiB of blanks after a valid start.
         const QByteArray huge = version + QByteArray(10 << 20, ' ');
         serveVersion(host, huge, key.Sign(huge));
       },
       true, false},
      {"version file redirected to plain http",
       [&](auto& host, auto&, auto&) {
         // Answers with a 302 to the same host under http, a step down from https that must not be
         // followed.
         host.Serve(kProgramVersionFile,
                    {"", 302, Delivery::Whole,
                     host.BaseAddress().replace("https:", "http:").toUtf8() + "Update/x"});
       },
       true, false},
      {"announces build 0 (\"abc\")",
       [&](auto& host, auto& key, auto&) { serveVersion(host, "abc\r\n", key.Sign("abc\r\n")); },
       false, false},
      {"announces an older build",
       [&](auto& host, auto& key, auto&) {
         // Well formed and signed by the maker, so the build number alone decides: 283 is less
         // than the running 284. The next case shows that an equal number is not newer either.
         const QByteArray older = VersionFile(283, kNewProgram);
         serveVersion(host, older, key.Sign(older));
       },
       false, false},
      {"announces our own build",
       [&](auto& host, auto& key, auto&) {
         const QByteArray same = VersionFile(284, kNewProgram);
         serveVersion(host, same, key.Sign(same));
       },
       false, false},
      {"program does not match the digest",
       [&](auto& host, auto&, auto&) { host.Serve(kProgramBuildFile, {kNewProgram + "#"}); }, false,
       true},
      {"program is an HTML page",
       [&](auto& host, auto&, auto&) { host.Serve(kProgramBuildFile, {"<html></html>"}); }, false,
       true},
      {"program cut short",
       [&](auto& host, auto&, auto&) {
         host.Serve(kProgramBuildFile, {kNewProgram, 200, Delivery::CutShort});
       },
       false, true},
      {"program stalls",
       [&](auto& host, auto&, auto& limits) {
         host.Serve(kProgramBuildFile, {kNewProgram, 200, Delivery::Stall});
         // Replaces the sandbox's 10 s, so that the stalled transfer is given up soon.
         limits.idleTimeout = 300ms;
       },
       false, true},
      {"program larger than its cap",
       [&](auto&, auto&, auto& limits) {
         // The program has 19 bytes, 10 in its first line and 9 in its second, so a cap of 18 is
         // one too few.
         limits.programCap = kNewProgram.size() - 1;
       },
       false, true},
      {"program larger than its cap, sent without a length",
       [&](auto& host, auto&, auto& limits) {
         // With no length announced, the size cannot be refused up front; the cap has to hold
         // while the bytes arrive.
         host.Serve(kProgramBuildFile, {kNewProgram, 200, Delivery::NoLength});
         limits.programCap = kNewProgram.size() - 1;
       },
       false, true},
      {"program missing on the host",
       [&](auto& host, auto&, auto&) { host.Forget(kProgramBuildFile); }, false, true},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.name);
    // The host counts requests over the whole test, so each round compares with the count before
    // it.
    const int requestsBefore = host().RequestsFor(kProgramBuildFile);
    // Serves all three files again, which undoes what the previous case replaced or removed. It
    // must come before `arrange`, or it would undo this case as well.
    Announce(kProgramVersionFile, kProgramBuildFile, 285, kNewProgram);
    TUpdateSetup setup = MakeSetup(284);
    refusal.arrange(host(), maker_, setup.limits);
    TUpdater updater(setup);
    if (refusal.raises) EXPECT_THROW(updater.CheckForNewVersion(), TUpdateError);
    else EXPECT_NO_THROW(updater.CheckForNewVersion());
    // Exactly one request where the program is asked for: a failed transfer is not tried again
    // within the same check.
    EXPECT_EQ(host().RequestsFor(kProgramBuildFile) - requestsBefore, refusal.asksForProgram ? 1 : 0);
    EXPECT_EQ(ProgramFolderNames(), (std::vector<std::string>{"UserInterface", "quintaro"}));
    EXPECT_EQ(settings_.GetNewVersionStatus(), TNewVersionStatus::nvUpdated);
    EXPECT_EQ(ReadText(program_), kOldProgram.toStdString());
  }
}

TEST_F(Updater, NothingIsAskedOfTheHostUnlessItIsHttpsWithAKeyAndOnline) {
  // Both releases are newer than 284 and properly signed, so what stops each case is its one
  // change to the setup and not a lack of something to fetch.
  Announce(kProgramVersionFile, kProgramBuildFile, 285, kNewProgram);
  Announce(kInstallerVersionFile, kInstallerFile, 285, "installer");
  const std::vector<std::pair<const char*, std::function<void(TUpdateSetup&)>>> cases = {
      {"offline", [](TUpdateSetup& s) { s.isConnected = [] { return false; }; }},
      {"plain http", [](TUpdateSetup& s) { s.hostAddress.replace("https:", "http:"); }},
      {"no host set", [](TUpdateSetup& s) { s.hostAddress.clear(); }},
      {"no key built in", [](TUpdateSetup& s) { s.key.reset(); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    TUpdateSetup setup = MakeSetup(284);
    change(setup);
    TUpdater updater(setup);
    updater.CheckForNewVersion();
    updater.CheckForNewInstaller();
    // Requests are kept across the rounds, so an empty list also says that no earlier case asked,
    // not even for a version file.
    EXPECT_TRUE(host().Requests().empty());
    EXPECT_TRUE(launches_.empty());
  }
  EXPECT_EQ(settings_.GetNewVersionStatus(), TNewVersionStatus::nvUpdated);
}

// A folder the test cannot make files in, even as root.
fs::path UnwritableFolder(const fs::path& inside) {
  // Permission bits do not hold root back, so root needs a folder whose file system itself refuses
  // new files, as sysfs does on Linux.
  if (::geteuid() == 0) return "/sys";
  const fs::path folder = inside / "read-only";
  fs::create_directories(folder);
  // Read and execute without write: the folder can be listed and entered, but no file can be
  // created in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  return folder;
}

TEST_F(Updater, ReadOnlyProgramFolderMeansNoProgramDownloadLoggedOnce) {
  Announce(kProgramVersionFile, kProgramBuildFile, 285, kNewProgram);
  TUpdateSetup setup = MakeSetup(284);
  setup.programPath = UnwritableFolder(folder_.path()) / "quintaro";
  // A new updater for each close, yet one log line in the end: the memory that it was logged must
  // outlive a single TUpdater.
  for (int close = 0; close < 2; ++close) TUpdater(setup).CheckForNewVersion();
  // Nothing is said here about the version file; it is the program that must not be fetched when
  // there is nowhere to put it.
  EXPECT_EQ(host().RequestsFor(kProgramBuildFile), 0);
  EXPECT_EQ(LogLinesContaining("cannot be written"), 1);
  EXPECT_EQ(settings_.GetNewVersionStatus(), TNewVersionStatus::nvUpdated);
}

TEST_F(Updater, WholeCheckEndsWithItsBudget) {
  host().Serve(kProgramVersionFile, {"285\r\n", 200, Delivery::Stall});
  TUpdateSetup setup = MakeSetup(284);
  // The idle limit lies far above the budget, so the 300 ms budget is what ends the wait. Were it
  // ignored, the stall would last 60 s and break the 30 s bound below.
  setup.limits.idleTimeout = 60s;
  setup.limits.checkBudget = 300ms;
  TUpdater updater(setup);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(updater.CheckForNewVersion(), TUpdateError);
  // The same updater makes both checks, so they share one budget, and the first has used it up.
  EXPECT_THROW(updater.CheckForNewInstaller(), TUpdateError);  // no time left: not even asked
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_EQ(host().RequestsFor(kInstallerVersionFile), 0);
}

TEST_F(Updater, InstallerStartsDetachedWithItsThreeArgumentsOnlyWhenVerified) {
  const QByteArray installer = "#!/bin/sh\nexit 0\n";
  // The mismatch goes first: it expects no launch and no placed file, which would not hold after
  // the verified round.
  for (const bool matches : {false, true}) {
    SCOPED_TRACE(matches ? "verified" : "digest mismatch");
    Announce(kInstallerVersionFile, kInstallerFile, 285, installer);
    // Served after Announce, so the signed version file still carries the digest of the unchanged
    // installer.
    if (!matches) host().Serve(kInstallerFile, {installer + "tampered"});
    TUpdater(MakeSetup(284)).CheckForNewInstaller();
    const fs::path placed = folder_ / "temp" / kInstallerLocalName;
    if (!matches) {
      EXPECT_TRUE(launches_.empty());
      EXPECT_FALSE(fs::exists(placed));
      continue;
    }
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_EQ(launches_[0].program, placed);
    // The third argument names the folder that holds the running program, so the installer works
    // on this installation.
    EXPECT_EQ(launches_[0].arguments,
              (std::vector<std::string>{"/VERYSILENT", "/CLOSEAPPLICATIONS",
                                        "/DIR=" + programFolder_.string()}));
    EXPECT_EQ(ReadText(placed), installer.toStdString());
    EXPECT_TRUE(IsExecutable(placed));
  }
  // Not newer than ours: not even fetched.
  const int asked = host().RequestsFor(kInstallerFile);
  // The rounds above have already asked for the installer, hence the comparison with `asked`
  // instead of 0. Announced build 284 equals the running one.
  Announce(kInstallerVersionFile, kInstallerFile, 284, installer);
  TUpdater(MakeSetup(284)).CheckForNewInstaller();
  EXPECT_EQ(host().RequestsFor(kInstallerFile), asked);
  EXPECT_EQ(launches_.size(), 1u);
}

// Writes a small picture and reads it back as bytes. The file name decides the format: the test
// below saves an equal bitmap as ruler.png to get a PNG.
QByteArray BmpBytes(const fs::path& scratch) {
  Bitmap ruler(8, 2);
  SaveImageFile(ruler, scratch);
  return QByteArray::fromStdString(ReadWholeFile(scratch));
}

TEST_F(Updater, MissingRulerPicturesAreFetchedWhenSignedAndBmp) {
  const QByteArray bmp = BmpBytes(folder_ / "ruler.bmp");
  Bitmap picture(8, 2);
  SaveImageFile(picture, folder_ / "ruler.png");
  const QByteArray png = QByteArray::fromStdString(ReadWholeFile(folder_ / "ruler.png"));
  // Announces the running build, so the check finds no program to fetch and goes on to the
  // pictures.
  const QByteArray version = VersionFile(284, "");
  host().Serve(kProgramVersionFile, {version});
  host().Serve(QString(kProgramVersionFile) + ".sig", {maker_.Sign(version)});

  // The binding takes exactly two names; a change in the number of ruler pictures stops this from
  // compiling.
  const auto [shortRuler, longRuler] = kRulerPictures;
  struct Case {
    const char* name;
    QByteArray picture, signature;
    bool placed;
  };
  // A picture is placed only if it passes both tests, the maker's signature and the format.
  // "Unsigned" here means signed by another key. The broken BMP is properly signed but cut to 40
  // bytes, inside the usual 54 bytes of headers (14 + 40), so the signature alone does not let it
  // in.
  for (const Case& c : {Case{"signed BMP", bmp, maker_.Sign(bmp), true},
                        Case{"unsigned BMP", bmp, SigningKey().Sign(bmp), false},
                        Case{"signed PNG", png, maker_.Sign(png), false},
                        Case{"signed broken BMP", bmp.left(40), maker_.Sign(bmp.left(40)), false}}) {
    SCOPED_TRACE(c.name);
    // The sandbox starts with both pictures and the first case puts this one back, so it is
    // removed in each round. Removing a file that is not there is no error.
    fs::remove(programFolder_ / shortRuler);
    host().Serve(shortRuler, {c.picture});
    host().Serve(QString(shortRuler) + ".sig", {c.signature});
    TUpdater(MakeSetup(284)).CheckForNewVersion();
    EXPECT_EQ(ReadText(programFolder_ / shortRuler),
              c.placed ? c.picture.toStdString() : std::string("<missing>"));
    EXPECT_EQ(host().RequestsFor(longRuler), 0) << "present pictures are not fetched";
    const auto names = fs::directory_iterator(programFolder_ / "UserInterface");
    // The long ruler stays throughout and counts 1; a placed short ruler makes 2. A leftover under
    // whatever name would raise the count.
    EXPECT_EQ(std::distance(fs::begin(names), fs::end(names)), c.placed ? 2 : 1)
        << "no temporary file left";
  }
}

class ProgramSwap : public ::testing::Test, public UpdateSandbox {
 protected:
  // A fork copies just the calling thread. A lock held by a server thread at that moment would
  // stay locked in the child for good.
  ProgramSwap() : UpdateSandbox(false) {}
};

TEST_F(ProgramSwap, StartSwapsOnlyAFinishedDownloadThatStillMatches) {
  struct Case {
    const char* name;
    TNewVersionStatus status;
    std::function<void()> afterDownload;
    bool newKept;  // "_new" stays for a later start
  };
  // Each case breaks one condition of the swap: the status, the program's bytes or the kept
  // version file. The last one announces 286 with the right digest, but the signature beside it
  // was made for 285. A download still marked as started is left alone, while a finished one that
  // fails the check is deleted.
  const std::vector<Case> cases = {
      {"download still marked as started", TNewVersionStatus::nvDownloadStarted, [] {}, true},
      {"changed since it was verified", TNewVersionStatus::nvDownloadFinnished,
       [&] { WriteFileAtomically(NewProgramPath(program_), "#!/bin/sh\necho evil\n"); }, false},
      {"kept version file changed", TNewVersionStatus::nvDownloadFinnished,
       [&] { WriteFileAtomically(KeptVersionFilePath(program_), VersionFile(286, kNewProgram).toStdString()); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the program, version file, signature and status anew, so nothing a former case
    // changed or deleted carries over.
    PlaceDownloadedBuild(kNewProgram, 285, c.status);
    c.afterDownload();
    EXPECT_EQ(UpdateExeVersion(MakeSetup(284)), TStartUpdate::Continue);
    EXPECT_EQ(ReadText(program_), kOldProgram.toStdString());
    EXPECT_EQ(fs::exists(NewProgramPath(program_)), c.newKept);
    EXPECT_FALSE(fs::exists(OldProgramPath(program_)));
    EXPECT_TRUE(launches_.empty());
    EXPECT_EQ(settings_.GetNewVersionStatus(), c.status);
  }
  // A build older than the running one is never swapped in.
  PlaceDownloadedBuild(kNewProgram, 285, TNewVersionStatus::nvDownloadFinnished);
  // The download is finished and verifies, but 285 is below the running 290, as after an installer
  // brought a later build in between.
  EXPECT_EQ(UpdateExeVersion(MakeSetup(290)), TStartUpdate::Continue);
  EXPECT_EQ(ReadText(program_), kOldProgram.toStdString());
}

TEST_F(ProgramSwap, RestartThatCannotStartPutsThePreviousProgramBack) {
  PlaceDownloadedBuild(kNewProgram, 285, TNewVersionStatus::nvDownloadFinnished);
  // The launcher in MakeSetup reads this flag when it is called, and then reports that the start
  // was refused.
  launchWorks_ = false;
  EXPECT_EQ(UpdateExeVersion(MakeSetup(284)), TStartUpdate::Continue);
  // One recorded launch shows that the swap got as far as the restart, so the old program below
  // was put back and not merely left in place.
  EXPECT_EQ(launches_.size(), 1u);
  EXPECT_EQ(ReadText(program_), kOldProgram.toStdString());
  EXPECT_TRUE(IsExecutable(program_));
  EXPECT_FALSE(fs::exists(OldProgramPath(program_)));
}

// The swap runs in a child process that is killed before each of its steps in turn (and
// once not at all); whatever the moment, a runnable program stays in place, and the next
// start finishes the update.
TEST_F(ProgramSwap, SwapKilledAtAnyStepLeavesARunnableProgram) {
  // killAt is an index into this list. Rounds 0 to 3 kill before KeepOld, MoveNewInPlace,
  // MarkUpdated and Restart; round 4 lies past the end and runs through.
  const std::vector<TSwapStep> steps = {TSwapStep::KeepOld, TSwapStep::MoveNewInPlace,
                                        TSwapStep::MarkUpdated, TSwapStep::Restart};
  for (std::size_t killAt = 0; killAt <= steps.size(); ++killAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killAt));
    // The previous round used up its download and changed the status, so both are set again.
    PlaceDownloadedBuild(kNewProgram, 285, TNewVersionStatus::nvDownloadFinnished);
    TUpdateSetup setup = MakeSetup(284);
    setup.beforeSwapStep = [&](TSwapStep step) {
      // SIGKILL cannot be caught, so no clean-up runs in the child and the files stay just as the
      // finished steps left them.
      if (killAt < steps.size() && step == steps[killAt]) ::kill(::getpid(), SIGKILL);
    };
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(20);  // a child that hangs ends too
      // The child leaves by _exit right after this. Returning from the test would run the
      // sandbox's destructors, delete the folders the parent still uses and go on with the
      // remaining tests a second time.
      UpdateExeVersion(setup);
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A signal ends rounds 0 to 3 and a normal exit ends round 4. If round 4 hung, SIGALRM would
    // end it and fail this check.
    EXPECT_EQ(WIFSIGNALED(status), killAt < steps.size());

    // Starts the file instead of just looking for it. In round 1 KeepOld is done and
    // MoveNewInPlace is not, so KeepOld has to leave a runnable program at its own path.
    const std::string output = Output(program_);
    EXPECT_TRUE(output == "old\n" || output == "new\n") << output;
    // The next start runs whichever build is in place.
    const Word build = output == "new\n" ? 285 : 284;
    // With "old" in place the swap is still pending and is done now by build 284. With "new" in
    // place this is build 285, which must leave itself alone. What the child recorded in launches_
    // is gone with its memory; the files carry over.
    UpdateExeVersion(MakeSetup(build));
    EXPECT_EQ(Output(program_), "new\n");
    EXPECT_FALSE(fs::exists(NewProgramPath(program_)));
    // Back to the old build for the next round.
    WriteFileAtomically(program_, kOldProgram.toStdString());
    ::chmod(program_.c_str(), 0755);
    // The finishing start may have left the previous program behind; the next round begins without
    // one.
    fs::remove(OldProgramPath(program_));
  }
}

}  // namespace
}  // namespace quintaro
