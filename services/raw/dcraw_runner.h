#pragma once
// Turning a camera RAW file into pictures the editor can load: dcraw developments (full
// and half size, in the current build and the older one for the cameras that need it),
// the camera's embedded preview, dcraw's information about the file, and the RAW front
// end. dcraw always writes to its standard output, into a private temporary folder, so
// nothing is ever written beside the user's picture. The programs are the settings
// DcrawPath and DcrawOriginalPath (Debian's dcraw by default) and "kelvaro" beside the
// running program. Callable from any thread; a wait on the UI thread serves its queue.

#include <QString>

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/thread_runner.h"
#include "platform/process_runner.h"

namespace quintaro {

// What dcraw -i -v says about a RAW file.
struct TExifBasics {
  QString Camera;
  QString ISO;
  QString ShutterSpeed;
  QString Aperture;
  QString FocalLength;
};

enum class TDcrawBuild { dbCurrent, dbOriginal };

struct DcrawDevelopment {
  std::string_view member;  // the TDcrawRunner function
  TDcrawBuild build;
  bool halfSize;
};

inline constexpr std::array<DcrawDevelopment, 4> kDcrawDevelopments{{
    {"Run", TDcrawBuild::dbCurrent, false},
    {"RunHalf", TDcrawBuild::dbCurrent, true},
    {"RunOriginal", TDcrawBuild::dbOriginal, false},
    {"RunHalfOriginal", TDcrawBuild::dbOriginal, true},
}};

// Starts a program; with `wait` waits for it and returns its exit code, else returns at
// once. -1 when it could not be started, was not waited for, or did not exit by itself
// (killed, cancelled at shut-down). A failure is logged with the program's error output.
int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& startFolder, bool wait);

class TDcrawRunner {
 public:
  TDcrawRunner() = delete;

  // Runs on the UI thread with nullptr, or with the failure of the background run.
  using FinishProcedure = TThreadRuner::FinishProcedure;

  // The front end develops the RAW file into `jpegFileName`; returns when it has ended.
  // Throws ProcessFailure when it cannot be started or fails.
  static void RunKelvaro(const std::filesystem::path& rawFileName, const std::filesystem::path& jpegFileName);

  // Develop with dcraw (-T -w, -h for half size; camera white balance) and save the
  // picture as a JPEG under `jpegFileName` (replaced only once it is complete). Throw
  // ProcessFailure with dcraw's error output when dcraw fails, ImageError when its output
  // cannot be read or the JPEG cannot be written.
  static void Run(const std::filesystem::path& rawFileName, const std::filesystem::path& jpegFileName);
  static void RunHalf(const std::filesystem::path& rawFileName, const std::filesystem::path& jpegFileName);
  static void RunOriginal(const std::filesystem::path& rawFileName, const std::filesystem::path& jpegFileName);
  static void RunHalfOriginal(const std::filesystem::path& rawFileName,
                              const std::filesystem::path& jpegFileName);
  static void Develop(const DcrawDevelopment& development, const std::filesystem::path& rawFileName,
                      const std::filesystem::path& jpegFileName, int jpegQuality);

  // Writes the camera's embedded JPEG preview to `jpgFileName` (through a temporary name)
  // with the older build when its program exists, else the current one. False, with
  // nothing written, when the file holds no JPEG preview; throws ProcessFailure when dcraw
  // cannot be started.
  static bool ExtractJPG(const std::filesystem::path& rawFileName, const std::filesystem::path& jpgFileName);

  // Run and RunOriginal on a background thread (the thread runner's), saving with JPEG
  // quality 100; then `finish` (when given) runs on the UI thread with the outcome. A
  // failure without a finishing procedure is logged.
  static void RunAsync(const std::filesystem::path& rawFileName, const std::filesystem::path& jpegFileName,
                       FinishProcedure finish = {});
  static void RunAsyncOriginal(const std::filesystem::path& rawFileName,
                               const std::filesystem::path& jpegFileName, FinishProcedure finish = {});

  // Camera, ISO, shutter, aperture and focal length as dcraw -i -v reports them (older
  // build when present); throws ProcessFailure when dcraw fails (not a RAW file, say).
  static TExifBasics GetExifData(const std::filesystem::path& rawFileName);

  // The command lines, for callers that run them their own way.
  static ProcessOptions DevelopCommand(const DcrawDevelopment& development,
                                       const std::filesystem::path& rawFileName);
  static ProcessOptions PreviewCommand(const std::filesystem::path& rawFileName);
  static ProcessOptions InformationCommand(const std::filesystem::path& rawFileName);
  static ProcessOptions KelvaroCommand(const std::filesystem::path& rawFileName,
                                       const std::filesystem::path& jpegFileName);
  static std::filesystem::path DcrawProgram(TDcrawBuild build);
  // The older build when its program exists, else the current one.
  static std::filesystem::path PreferredDcrawProgram();
};

// The fields of dcraw's -i -v text: a line that starts with a field's label gives the rest
// of the line; "sec" in the shutter speed becomes "s".
TExifBasics ParseDcrawInformation(std::string_view text);

}  // namespace quintaro
