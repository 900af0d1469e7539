#pragma once
// Everything the updater works on, passed in: the update host's address, the running
// program's path, the folder for version files and the installer, the verification key,
// how programs are started, the connection test and the limits. The program builds its
// own with ThisProgramUpdateSetup; tests point each piece at a fake.

#include <QSslConfiguration>
#include <QString>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/own_session_launch.h"
#include "services/program/exe_version.h"
#include "services/settings/qv_settings.h"
#include "services/updater/update_signature.h"

namespace quintaro {

// The setting that holds the update host's base address (https only); empty: no updates.
inline constexpr const char* kUpdateHostSetting = "UpdateHost";

// Files on the host, below base + "Update/".
inline constexpr const char* kProgramVersionFile = "CurrentBriskVer.htm";
inline constexpr const char* kProgramBuildFile = "QuintaroBrisk";
inline constexpr const char* kInstallerVersionFile = "CurrentBriskVerIS.htm";
inline constexpr const char* kInstallerFile = "QuintaroBriskIS";
// The installer's name in the temporary folder.
inline constexpr const char* kInstallerLocalName = "QuintaroUp";
// Skin pictures fetched when missing beside the program (same relative path there).
inline constexpr std::array<const char*, 2> kRulerPictures{
    "UserInterface/SliderRulerShort.bmp", "UserInterface/SliderRulerLong.bmp"};

struct TUpdateLimits {
  std::chrono::milliseconds idleTimeout{30'000};   // without progress, per file
  std::chrono::milliseconds checkBudget{300'000};  // both checks at close, together
  qint64 versionFileCap = 4 << 10;                  // version files and signatures
  qint64 programCap = qint64{256} << 20;            // program builds and the installer
  qint64 pictureCap = 1 << 20;
};

// Starts a program that outlives us (the installer, the updated program).
using TLaunchProgram =
    std::function<OwnSessionStart(const std::filesystem::path&, const std::vector<std::string>&)>;

// The steps of swapping a downloaded build in, in order.
enum class TSwapStep { KeepOld, MoveNewInPlace, MarkUpdated, Restart };

struct TUpdateSetup {
  QString hostAddress;
  std::filesystem::path programPath;
  std::filesystem::path tempFolder;
  std::optional<TVerificationKey> key;  // nothing: no update is accepted
  Word programBuild = 0;
  TQVSettings* settings = nullptr;  // NewVersionStatus
  TLaunchProgram launch;
  std::function<bool()> isConnected;
  QSslConfiguration tls;
  TUpdateLimits limits;
  // Called before each swap step; empty in the program (tests end a process there).
  std::function<void(TSwapStep)> beforeSwapStep;
};

// The program's own setup: the setting kUpdateHostSetting, the running program's path
// (taken at the first call, before any swap), TFileOperations::GetTemp(), the built-in
// key and build number, StartInOwnSession, IsInternetConnected and the system's
// certificates.
TUpdateSetup ThisProgramUpdateSetup(TQVSettings& settings);

// Beside the program: the downloaded build, the build it replaced, and the signed version
// file that vouches for the downloaded build (with its signature, + ".sig").
std::filesystem::path NewProgramPath(const std::filesystem::path& program);
std::filesystem::path OldProgramPath(const std::filesystem::path& program);
std::filesystem::path KeptVersionFilePath(const std::filesystem::path& program);
std::filesystem::path SignaturePath(const std::filesystem::path& file);

}  // namespace quintaro
