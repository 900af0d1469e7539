#pragma once
// Brings template files from outside into the templates folder: a template of ours (one
// parameter record, usually a ".qtp" file) is copied unchanged, under its file name without
// extension and without any prefix up to the first "____"; another editor's develop preset
// becomes a new record, stored under the preset's title. Used by the "Import template"
// command, the ".qtp" file given on the command line and the download of a shared template.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quintaro {

// Presets larger than this are not read as text (they are refused unless they are templates).
inline constexpr std::uintmax_t kMaxPresetBytes = 1024 * 1024;

class TTemplateImporter {
 public:
  TTemplateImporter() = delete;

  // Imports one file into TFileOperations::GetTemplatesDirectory() (or `templatesFolder`),
  // replacing a template of the same name; returns the template's name. Throws, with nothing
  // written, when the file cannot be read, is neither a develop preset nor a non-empty file
  // of records, has a value that is no number or a name that reduces to nothing.
  static std::string Import(const std::filesystem::path& FileName);
  static std::string Import(const std::filesystem::path& FileName, const std::filesystem::path& templatesFolder);
};

struct TFailedTemplateImport {
  std::filesystem::path file;
  std::string message;
};

struct TTemplateImportReport {
  std::vector<std::string> imported;  // template names, in the order of the files
  std::vector<TFailedTemplateImport> failed;
};

// Imports every file in turn; a file that fails is logged ("Template import Error") and the
// others go on.
TTemplateImportReport ImportTemplates(const std::vector<std::filesystem::path>& files,
                                      const std::filesystem::path& templatesFolder);

// The message naming every failed file once (translated); empty when none failed.
QString FailedImportsMessage(const TTemplateImportReport& report);

}  // namespace quintaro
