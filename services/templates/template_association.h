#pragma once
// Template files (".qtp") open with the editor: a desktop entry in
// $XDG_DATA_HOME/applications that takes a file ("%f") and names the templates' MIME type,
// and a shared-mime-info package in $XDG_DATA_HOME/mime/packages that gives "*.qtp" that
// type, "Quintaro template". Written at every start, each file only when its content
// changed (atomically). After a change, or while a cache is older than our file (its
// rebuild was cut short), the desktop's caches are rebuilt by update-mime-database and
// update-desktop-database on a background thread, when they are installed.

#include <filesystem>
#include <string>
#include <string_view>

namespace quintaro {

inline constexpr std::string_view kTemplateMimeType = "application/x-quintaro-template";
inline constexpr std::string_view kTemplateDesktopFileName = "tarvolt-quintaro.desktop";
inline constexpr std::string_view kTemplateMimePackageName = "tarvolt-quintaro.xml";

struct TTemplateAssociationFiles {
  std::filesystem::path desktopEntry;
  std::filesystem::path mimePackage;
};
TTemplateAssociationFiles TemplateAssociationFiles();

// One argument of an Exec line as the desktop file holds it: in double quotes, with '"',
// '`', '$' and '\' escaped, '%' doubled, then the file's own escapes for '\' and line
// breaks applied.
std::string DesktopExecArgument(std::string_view argument);

std::string TemplateDesktopEntry(const std::filesystem::path& program);
std::string TemplateMimePackage();

struct TTemplateAssociationChange {
  bool desktopEntryWritten = false;
  bool mimePackageWritten = false;
};

// Writes what differs for `program` (the editor's full path) and starts the cache rebuilds
// for it. Throws when a file cannot be written; a missing or failing tool is logged.
TTemplateAssociationChange RegisterTemplateFileAssociation(const std::filesystem::path& program);

}  // namespace quintaro
