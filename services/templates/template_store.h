#pragma once
// The templates folder: one file per template, named by the template's name with no
// extension of its own, holding one parameter record (an old 488-byte record is converted on
// reading). Listing, reading, writing, renaming, deleting and exporting templates; no windows.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/params_record.h"

namespace quintaro {

// A template that cannot be read: "Template file doesn't exist." or "Not a template file.".
class TTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kTemplateMissingMessage = "Template file doesn't exist.";
inline constexpr std::string_view kNotATemplateMessage = "Not a template file.";
// The extension of exchanged template files.
inline constexpr std::string_view kTemplateExchangeExtension = ".qtp";

class TTemplateStore {
 public:
  // Over TFileOperations::GetTemplatesDirectory().
  TTemplateStore();
  explicit TTemplateStore(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // Every regular file of the folder by name, sorted without regard to ASCII case (folders
  // and the temporaries of writes in progress left out). Empty when the folder is missing.
  std::vector<std::string> List() const;

  // The first record of the template `name`. An old record is converted into a copy of
  // `fillBase` (its spare Integers and padding stay). Throws TTemplateError: missing (or no
  // plain file name), or a size that holds no record (0 bytes included).
  TLomoProcessorParamsV2 LoadTemplate(std::string_view name, const TLomoProcessorParamsV2& fillBase = {}) const;

  // Writes `record` as the template the user named, replacing one of that name. Throws
  // TTemplateNameRefused for a name CheckTypedTemplateName refuses; write failures throw
  // and leave an old file whole.
  void AddTemplate(std::string_view typedName, const TLomoProcessorParamsV2& record) const;
  // Writes `record` into the listed template `name` itself.
  void UpdateTemplate(std::string_view name, const TLomoProcessorParamsV2& record) const;
  // Gives the listed template `name` the name the user typed, never replacing another
  // template. False when nothing was renamed (the new name is taken, or the system refused);
  // a case-only change of the name works. Throws TTemplateNameRefused for a refused name.
  bool RenameTemplate(std::string_view name, std::string_view typedName) const;
  // Deletes the listed template; false when it could not be deleted (folders never are).
  bool DeleteTemplate(std::string_view name) const;
  // Copies the template to the file the save dialog confirmed, with ".qtp" appended only
  // when that name does not already end in it (in any case); replaces an existing file.
  // Returns the file written. Throws TTemplateError when the template is missing.
  std::filesystem::path ExportTemplate(std::string_view name, const std::filesystem::path& chosen) const;

  // The path of the listed template `name`; throws TTemplateError("Template file doesn't
  // exist.") when `name` is no plain file name.
  std::filesystem::path PathOf(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

// `chosen` with ".qtp" appended when it does not end in it (compared without regard to case).
std::filesystem::path ExportFileName(const std::filesystem::path& chosen);

// Writes one record as the template file `path` (1080 bytes), atomically.
void WriteTemplateFile(const std::filesystem::path& path, const TLomoProcessorParamsV2& record);

}  // namespace quintaro
