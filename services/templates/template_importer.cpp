/*
 * Turns a file the user picked into a template in the templates folder and returns the name it was
 * stored under. Import looks at the content first: a develop preset is converted to a record and
 * written as a new file. Anything else must have a size that fits a record layout and is copied as
 * it is. ImportTemplates runs this over a list and collects successes and failures, from which
 * FailedImportsMessage makes the text for the user.
 */
#include "services/templates/template_importer.h"

#include <fstream>
#include <stdexcept>

#include "engine/record_file.h"
#include "services/templates/develop_preset_conversion.h"
#include "services/templates/develop_preset_text.h"
#include "services/program/exception_log.h"
#include "services/files/file_operations.h"
#include "services/templates/template_names.h"
#include "services/templates/template_store.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

std::runtime_error Unreadable(const fs::path& file) {
  return std::runtime_error("Could not read \"" + file.string() + "\"");
}

std::string ReadAtMost(const fs::path& file, std::uintmax_t count) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Unreadable(file);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // Reaching the end of a shorter file sets eof and fail but not bad, so only a real read error
  // throws; gcount then gives the true length.
  if (in.bad()) throw Unreadable(file);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string ImportPreset(const TDevelopPresetText& preset, const fs::path& templatesFolder) {
  // Converting comes before writing: a preset with a malformed number throws here and leaves no
  // file behind.
  const TLomoProcessorParamsV2 record = ConvertDevelopPreset(preset);
  const std::string name = ReducedTemplateName(preset.ReadText("title"));
  WriteTemplateFile(templatesFolder / name, record);
  return name;
}

}  // namespace

std::string TTemplateImporter::Import(const fs::path& FileName) {
  return Import(FileName, TFileOperations::GetTemplatesDirectory());
}

std::string TTemplateImporter::Import(const fs::path& FileName, const fs::path& templatesFolder) {
  std::error_code ec;
  if (!fs::is_regular_file(FileName, ec)) throw Unreadable(FileName);
  const std::uintmax_t size = fs::file_size(FileName, ec);
  if (ec) throw Unreadable(FileName);

  if (size <= kMaxPresetBytes) {
    // Asking for one byte over the limit shows when the file has grown since its size was taken;
    // such a file is not parsed as a preset cut short.
    const std::string bytes = ReadAtMost(FileName, kMaxPresetBytes + 1);
    if (bytes.size() <= kMaxPresetBytes) {
      const TDevelopPresetText preset(bytes);
      if (preset.IsDevelopPreset()) return ImportPreset(preset, templatesFolder);
    }
  }

  // Only a template of ours is copied: anything else would sit in the list as a template
  // that never applies.
  if (size == 0 || RecordFileKindOfSize(size) == RecordFileKind::NotARecordFile)
    throw std::runtime_error(std::string(kNotATemplateMessage));
  // The name comes from the path of the picked file here, while a converted preset is named by its
  // title.
  const std::string name = ImportedTemplateName(FileName);
  TFileOperations::CopyFile(FileName, templatesFolder / name);
  return name;
}

TTemplateImportReport ImportTemplates(const std::vector<fs::path>& files, const fs::path& templatesFolder) {
  TTemplateImportReport report;
  for (const fs::path& file : files) {
    // The try sits inside the loop so that one bad file does not stop those after it.
    try {
      report.imported.push_back(TTemplateImporter::Import(file, templatesFolder));
    } catch (const std::exception& e) {
      report.failed.push_back({file, e.what()});
      AppendToLog("Template import Error: " + file.string() + ": " + e.what());
    }
  }
  return report;
}

QString FailedImportsMessage(const TTemplateImportReport& report) {
  if (report.failed.empty()) return {};
  // Lists file names only; the reasons stay in the report and the log.
  QString message = TranslateText(QStringLiteral("These files could not be imported as templates:"));
  for (const TFailedTemplateImport& failure : report.failed)
    message += QStringLiteral("\n") + QString::fromStdString(failure.file.filename().string());
  return message;
}

}  // namespace quintaro
