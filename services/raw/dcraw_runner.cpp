/*
 * Builds the command lines for dcraw and kelvaro, runs them as child processes and turns their
 * output into files or text. A development takes its row from kDcrawDevelopments, lets dcraw write
 * a TIFF into a private folder, loads it and saves it as a JPEG; the background variants do the
 * same on another thread. Preview and information runs choose the program by which one exists and
 * read dcraw's output from memory.
 */
#include "services/raw/dcraw_runner.h"

#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/private_temp_folder.h"
#include "platform/user_folders.h"
#include "services/files/file_operations.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// dcraw takes any argument that starts with '-' or '+' for an option and knows no "--":
// an absolute name starts with '/'.
std::string FileArgument(const fs::path& file) { return fs::absolute(file).string(); }

ProcessOptions DcrawCommand(const fs::path& program, std::vector<std::string> options,
                            const fs::path& rawFileName) {
  ProcessOptions command;
  command.program = program;
  command.arguments = std::move(options);
  command.arguments.push_back(FileArgument(rawFileName));
  return command;
}

// Finds the table row by the name of the public function. The names are plain strings, so a
// misspelt or renamed one still compiles and throws only when it is looked up.
const DcrawDevelopment& DevelopmentNamed(std::string_view member) {
  for (const DcrawDevelopment& development : kDcrawDevelopments)
    if (development.member == member) return development;
  throw std::logic_error("no dcraw development " + std::string(member));
}

const int kDefaultJpegQuality = SaveOptions{}.jpegQuality;

// Pairs a label with the member it fills. The label includes the blank after the colon, so the
// rest of the line is the value alone.
struct InformationField {
  std::string_view label;
  QString TExifBasics::*field;
};

constexpr InformationField kInformationFields[] = {
    {"Camera: ", &TExifBasics::Camera},
    {"ISO speed: ", &TExifBasics::ISO},
    {"Shutter: ", &TExifBasics::ShutterSpeed},
    {"Aperture: ", &TExifBasics::Aperture},
    {"Focal length: ", &TExifBasics::FocalLength},
};

}  // namespace

int RunProcess(const fs::path& program, const std::vector<std::string>& arguments,
               const fs::path& startFolder, bool wait) {
  ProcessOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingFolder = startFolder;
  // Copied into the callback below, which can run after this function has returned and its
  // parameters are gone.
  const std::string name = program.filename().string();
  if (!wait) {
    const std::optional<ProcessResult> failed =
        StartDetachedChildProcess(std::move(options), [name](const ProcessResult& result) {
          if (!result.Succeeded()) LogLine(result.Describe(name));
        });
    if (failed) LogLine(failed->Describe(name));
    return -1;
  }
  const ProcessResult result = RunChildProcess(std::move(options));
  if (!result.Succeeded()) LogLine(result.Describe(name));
  // A program that exits with 3 is logged as failed and still returns 3; any other kind of end
  // gives -1.
  return result.end == ProcessEnd::Exited ? result.exitCode : -1;
}

fs::path TDcrawRunner::DcrawProgram(TDcrawBuild build) {
  const TextSettingId id =
      build == TDcrawBuild::dbOriginal ? TextSettingId::DcrawOriginalPath : TextSettingId::DcrawPath;
  return TQVSettings().ReadTextSetting(id).toStdString();
}

// The error code keeps a missing or unreadable path from throwing; it simply selects the current
// build. DevelopCommand does not use this fallback: its row fixes the build, so a missing older
// program makes that development fail.
fs::path TDcrawRunner::PreferredDcrawProgram() {
  const fs::path original = DcrawProgram(TDcrawBuild::dbOriginal);
  std::error_code ec;
  return fs::is_regular_file(original, ec) ? original : DcrawProgram(TDcrawBuild::dbCurrent);
}

ProcessOptions TDcrawRunner::DevelopCommand(const DcrawDevelopment& development, const fs::path& rawFileName) {
  // -c sends the picture to standard output, -T makes it a TIFF, -w applies the camera's white
  // balance and -h halves both sides.
  std::vector<std::string> options = {"-c", "-T", "-w"};
  if (development.halfSize) options.push_back("-h");
  return DcrawCommand(DcrawProgram(development.build), std::move(options), rawFileName);
}

ProcessOptions TDcrawRunner::PreviewCommand(const fs::path& rawFileName) {
  return DcrawCommand(PreferredDcrawProgram(), {"-c", "-e"}, rawFileName);
}

ProcessOptions TDcrawRunner::InformationCommand(const fs::path& rawFileName) {
  return DcrawCommand(PreferredDcrawProgram(), {"-i", "-v"}, rawFileName);
}

ProcessOptions TDcrawRunner::KelvaroCommand(const fs::path& rawFileName, const fs::path& jpegFileName) {
  ProcessOptions command;
  command.program = ExecutableFolder() / "kelvaro";
  command.arguments = {FileArgument(rawFileName), FileArgument(jpegFileName)};
  return command;
}

// The front end is given the target name and writes the JPEG itself, so there is no private folder
// and no quality setting here.
void TDcrawRunner::RunKelvaro(const fs::path& rawFileName, const fs::path& jpegFileName) {
  CheckProcessSucceeded(RunChildProcess(KelvaroCommand(rawFileName, jpegFileName)), "Kelvaro");
}

void TDcrawRunner::Develop(const DcrawDevelopment& development, const fs::path& rawFileName,
                           const fs::path& jpegFileName, int jpegQuality) {
  // Each run has a folder of its own: two developments of one file never meet, and a
  // user's "<name>.tiff" beside the RAW file is never touched.
  PrivateTempFolder temporary(TFileOperations::GetTemp(), "dcraw-");
  ProcessOptions command = DevelopCommand(development, rawFileName);
  command.standardOutputFile = temporary / "developed.tiff";
  // Checked before loading, so the partial TIFF of a failed run is never decoded and the error
  // carries dcraw's own message.
  CheckProcessSucceeded(RunChildProcess(std::move(command)), "dcraw");
  const Bitmap picture = LoadImageFile(temporary / "developed.tiff");
  SaveOptions options;
  options.jpegQuality = jpegQuality;
  // The working JPEG is decoded whole at every export and every 1:1 view: with a restart
  // marker before every row of blocks that decode splits over every processor.
  options.jpegRestartEveryRow = true;
  SaveImageFile(picture, jpegFileName, options);
}

void TDcrawRunner::Run(const fs::path& rawFileName, const fs::path& jpegFileName) {
  Develop(DevelopmentNamed("Run"), rawFileName, jpegFileName, kDefaultJpegQuality);
}
void TDcrawRunner::RunHalf(const fs::path& rawFileName, const fs::path& jpegFileName) {
  Develop(DevelopmentNamed("RunHalf"), rawFileName, jpegFileName, kDefaultJpegQuality);
}
void TDcrawRunner::RunOriginal(const fs::path& rawFileName, const fs::path& jpegFileName) {
  Develop(DevelopmentNamed("RunOriginal"), rawFileName, jpegFileName, kDefaultJpegQuality);
}
void TDcrawRunner::RunHalfOriginal(const fs::path& rawFileName, const fs::path& jpegFileName) {
  Develop(DevelopmentNamed("RunHalfOriginal"), rawFileName, jpegFileName, kDefaultJpegQuality);
}

bool TDcrawRunner::ExtractJPG(const fs::path& rawFileName, const fs::path& jpgFileName) {
  const ProcessResult result = RunChildProcess(PreviewCommand(rawFileName));
  // Only a program that did not start throws here. One that started and failed is logged below and
  // reported as "no preview", so the caller can carry on without it.
  if (result.end == ProcessEnd::NotStarted) CheckProcessSucceeded(result, "dcraw");
  if (!result.Succeeded()) {
    LogLine(result.Describe("dcraw extracting the preview of \"" + rawFileName.string() + "\""));
    return false;
  }
  // A JPEG starts with the bytes FF D8, a binary PPM with "P6" (50 36). The size is tested first,
  // so the indexing stays inside a short or empty output.
  const std::string& preview = result.standardOutput;
  // Some cameras embed a bitmap preview (dcraw gives it as PPM): that is no JPEG.
  if (preview.size() < 4 || static_cast<unsigned char>(preview[0]) != 0xFF ||
      static_cast<unsigned char>(preview[1]) != 0xD8)
    return false;
  WriteFileAtomically(jpgFileName, preview);
  return true;
}

namespace {

constexpr int kBackgroundJpegQuality = 100;

void DevelopInBackground(std::string_view member, const fs::path& rawFileName, const fs::path& jpegFileName,
                         TDcrawRunner::FinishProcedure finish) {
  // Looked up on the calling thread, so an unknown name throws to the caller and not to the
  // finishing procedure. The row may be captured by reference because the table is a constant with
  // static lifetime; the paths are copied, as the caller's may be gone when the thread runs.
  const DcrawDevelopment& development = DevelopmentNamed(member);
  TThreadRuner::Run(
      [&development, rawFileName, jpegFileName] {
        TDcrawRunner::Develop(development, rawFileName, jpegFileName, kBackgroundJpegQuality);
      },
      std::move(finish));
}

}  // namespace

void TDcrawRunner::RunAsync(const fs::path& rawFileName, const fs::path& jpegFileName, FinishProcedure finish) {
  DevelopInBackground("Run", rawFileName, jpegFileName, std::move(finish));
}

void TDcrawRunner::RunAsyncOriginal(const fs::path& rawFileName, const fs::path& jpegFileName,
                                    FinishProcedure finish) {
  DevelopInBackground("RunOriginal", rawFileName, jpegFileName, std::move(finish));
}

TExifBasics TDcrawRunner::GetExifData(const fs::path& rawFileName) {
  const ProcessResult result = RunChildProcess(InformationCommand(rawFileName));
  CheckProcessSucceeded(result, "dcraw");
  return ParseDcrawInformation(result.standardOutput);
}

// Walks the text line by line; the last line needs no line break. "Shutter: 1/60.0 sec" gives the
// shutter speed "1/60.0 s". A field whose label does not occur stays empty, and that is no error.
TExifBasics ParseDcrawInformation(std::string_view text) {
  TExifBasics basics;
  bool seen[std::size(kInformationFields)] = {};
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (std::size_t i = 0; i < std::size(kInformationFields); ++i) {
      const InformationField& field = kInformationFields[i];
      // The first line with a label wins; later ones with the same label are ignored.
      if (seen[i] || !line.starts_with(field.label)) continue;
      const std::string_view value = line.substr(field.label.size());
      basics.*field.field = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
      seen[i] = true;
    }
  }
  basics.ShutterSpeed.replace(QStringLiteral("sec"), QStringLiteral("s"));
  return basics;
}

}  // namespace quintaro
