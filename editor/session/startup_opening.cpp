/*
 * Plans what start-up opens from the arguments and the stored name, asking about files only
 * through the callback.
 */
#include "editor/session/startup_opening.h"

#include "services/files/file_name_bytes.h"

namespace quintaro {

QString FileExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A slash after the point means it belongs to a folder: "a.b/c" gives an empty text, "a.b/c.qtp"
  // gives ".qtp".
  if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0) return {};
  return fileName.mid(dot);
}

TStartupOpening PlanStartupOpening(const QStringList& arguments, const QString& lastFileOpened,
                                   const std::function<bool(const std::filesystem::path&)>& isRegularFile) {
  TStartupOpening plan;
  if (arguments.size() >= 2 || (arguments.size() == 1 && FileExtension(arguments[0]) != kTemplateFileExtension)) {
    plan.fileToOpen = arguments[0];
    return plan;
  }
  if (arguments.size() == 1) plan.templateToImport = arguments[0];
  // A relative name would depend on the folder the program starts from: it names no file.
  if (lastFileOpened.isEmpty() || std::filesystem::path(lastFileOpened.toStdString()).is_relative()) return plan;
  plan.showLastPicture = true;
  // showLastPicture stays set when the file is gone: the saved picture still shows, but nothing is
  // reopened.
  if (isRegularFile(FileNamePath(lastFileOpened))) plan.lastFileToOpen = lastFileOpened;
  return plan;
}

}  // namespace quintaro
