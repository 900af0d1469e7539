#pragma once
// What the editor opens once its window shows: the picture named on the command line, or a
// template to import followed by the picture of the last run.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

namespace quintaro {

// The extension of the exchanged template files, compared case-sensitively.
inline const QString kTemplateFileExtension = QStringLiteral(".qtp");

struct TStartupOpening {
  // Opened at once; nothing else is opened then.
  std::optional<QString> fileToOpen;
  // Imported as a template before start-up goes on as without arguments.
  std::optional<QString> templateToImport;
  // The picture saved at the last close is shown and `lastFileToOpen`, when set, opened:
  // only when the setting LastFileOpened holds an absolute name (a relative one counts as none).
  bool showLastPicture = false;
  std::optional<QString> lastFileToOpen;
};

// The text from the last point of the file name (not of a folder); empty without one.
QString FileExtension(const QString& fileName);

// `arguments` without the program's name. Two or more arguments, or one whose extension
// is not ".qtp": the first is opened. One ".qtp": it is imported, then as without
// arguments. The last opened file is reopened only when `isRegularFile` says it is one
// (a missing file, a folder or a FIFO would fail or hang the start).
TStartupOpening PlanStartupOpening(const QStringList& arguments, const QString& lastFileOpened,
                                   const std::function<bool(const std::filesystem::path&)>& isRegularFile);

}  // namespace quintaro
