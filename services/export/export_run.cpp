/*
 * Carries a list of pictures one by one through naming, rendering, saving and an optional upload,
 * and counts how each one ended. The clock, metadata reader, renderer factory and uploader all
 * come from the environment, so the loop itself is tied to none of them. The output folder and the
 * albums are settled once before the loop, while the stop flag and the state of the folder are
 * read again for each picture. An exception inside the loop costs only the picture it came from.
 */
#include "services/export/export_run.h"

#include <unistd.h>

#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "services/files/file_operations.h"
#include "services/export/quintaro_io.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

class TQuintaroIORenderer : public TExportRenderer {
 public:
  void Load(const fs::path& fileName, int size) override { io_.Load(fileName, size); }
  int PreparedHeight() const override { return io_.PreparedHeight(); }
  void SetWaterMarkSettings(const TExportSettings& settings) override { io_.SetWaterMarkSettings(settings); }
  void Save(const fs::path& fileName, int size, int jpegQuality) override { io_.Save(fileName, size, jpegQuality); }

 private:
  TQuintaroIO io_;
};

bool HasAlbum(const TExportSettings& settings) {
  return !settings.FlickrAlbum.empty() || !settings.PicasaAlbum.empty() || !settings.FacebookAlbum.empty();
}

// Checked before each picture, so a folder deleted or made read-only meanwhile costs no
// render.
std::optional<std::string> FolderProblem(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "the folder \"" + folder.string() + "\" does not exist";
  // Making a file in a folder needs both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder \"" + folder.string() + "\" takes no files";
  return std::nullopt;
}

// The run's date subfolder, made once; empty without one.
fs::path OutputFolder(const TExportSettings& settings, const TExportEnvironment& environment) {
  if (!settings.CreateSubfolder) return settings.OutputDirectory;
  const fs::path folder = settings.OutputDirectory / ExportSubfolderName(environment.Now());
  std::error_code ec;
  // Only the last level is made. If the output folder itself is missing it stays missing, and
  // FolderProblem then fails each picture with that reason.
  if (fs::is_directory(settings.OutputDirectory, ec)) fs::create_directory(folder, ec);
  if (ec) LogLine("The export folder \"" + folder.string() + "\" could not be made: " + ec.message());
  return folder;
}

}  // namespace

TExportEnvironment DefaultExportEnvironment() {
  TExportEnvironment environment;
  environment.Now = [] { return QDateTime::currentDateTime(); };
  environment.ReadMetadata = [](const fs::path& picture) { return TFileOperations::GetExifData(picture); };
  environment.NewRenderer = [] { return std::make_unique<TQuintaroIORenderer>(); };
  return environment;
}

int ExportLoadHeight(const TExportSettings& settings) {
  return settings.KeepOriginalSize ? kKeepOriginalSizeHeight : settings.NewHeight;
}

int ExportHeight(const TExportSettings& settings, int preparedHeight) {
  int size = settings.KeepOriginalSize ? preparedHeight : settings.NewHeight;
  // With NewHeight 1200 and a prepared height of 800, the result is 800 when DontScaleUp is set
  // and 1200 otherwise. With KeepOriginalSize both values are already equal.
  if (settings.DontScaleUp && preparedHeight < size) size = preparedHeight;
  return size;
}

TExportRunResult RunExport(const std::vector<fs::path>& files, const TExportSettings& settings,
                           const TExportEnvironment& environment, const std::atomic<bool>& stop,
                           const std::function<void(int done)>& advanced) {
  TExportRunResult result;
  const fs::path folder = OutputFolder(settings, environment);
  // Needs both an uploader and an album name; with either one missing the files are just written.
  const bool upload = environment.Uploads && HasAlbum(settings);
  if (upload) {
    try {
      environment.Uploads->PrepareAlbums(settings);
    } catch (const std::exception& e) {
      // Without its album (gone from the service, or nobody signed in) no picture could be
      // uploaded: nothing is rendered, and the closing message counts every picture.
      LogLine(std::string("The albums of the export could not be prepared: ") + e.what());
      result.Failed = static_cast<int>(files.size());
      return result;
    }
  }

  // Counts positions in the list, not successes: if the second picture fails, the third is still
  // numbered 3.
  int k = 1;
  for (const fs::path& source : files) {
    if (stop.load()) {
      result.Stopped = true;
      break;
    }
    try {
      if (const auto problem = FolderProblem(folder)) throw std::runtime_error(*problem);
      const fs::path name = ExportFileName(source, settings, k, environment.ReadMetadata);
      // Each picture gets a renderer of its own, released at the end of its turn.
      const std::unique_ptr<TExportRenderer> renderer = environment.NewRenderer();
      renderer->Load(source, ExportLoadHeight(settings));
      const int size = ExportHeight(settings, renderer->PreparedHeight());
      renderer->SetWaterMarkSettings(settings);
      // Chosen after the earlier pictures were saved, so two sources with the same stem from
      // different folders end as "a.jpeg" and "a_2.jpeg".
      const fs::path output = FreeExportPath(folder, name);
      renderer->Save(output, size, settings.JPEGQuality);
      if (upload) environment.Uploads->Upload(settings, output);
      // Reached only when the save and any upload went through, so Written matches the size of
      // Outputs.
      result.Outputs.push_back(output);
      ++result.Written;
    } catch (const std::exception& e) {
      ++result.Failed;
      LogLine("Exporting \"" + source.string() + "\" failed: " + e.what());
    } catch (...) {
      ++result.Failed;
      LogLine("Exporting \"" + source.string() + "\" failed");
    }
    // Stands outside the try block: an exception from the callback ends the run instead of
    // counting as a failed picture.
    if (advanced) advanced(k);
    ++k;
  }
  return result;
}

}  // namespace quintaro
