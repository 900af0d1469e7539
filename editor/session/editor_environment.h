#pragma once
// What the program body hands the main window: the dictionary, the command line, the
// online services and the template service, the clock its waits use, the program's own
// path (for the template association) and the folder of its data. Tests replace any of them.

#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>

#include "editor/session/online_services.h"
#include "engine/export_settings.h"
#include "platform/clock.h"
#include "services/photo_services/photo_service_set.h"
#include "services/web/template_service_link.h"

namespace quintaro {

class TranslationDictionary;

struct TEditorEnvironment {
  // The program's dictionary ("Quintaro"); the installed one when null.
  std::shared_ptr<TranslationDictionary> dictionary;
  // The command line without the program's name.
  QStringList arguments;
  TOnlineServices online = ProgramOnlineServices();
  // The template service of "Share template" and the discovery preview, made from the
  // window's settings when the window is created.
  std::function<TTemplateServiceLink(const TQVSettings&)> templateService = ProgramTemplateServiceLink;
  // The photo services of the publish commands and the export to albums, made from the
  // window's settings; the program's clients (browser sign-in, the keyring) when empty.
  std::function<TPhotoServiceSet(const TQVSettings&)> photoServices;
  Clock* clock = &SystemClock();
  // The running program when empty.
  std::filesystem::path programPath;
  // The folder of the program's data folders (UserInterface, cursors); the running
  // program's folder when empty.
  std::filesystem::path programFolder;
  // The batch export's settings for a target; the export dialog when empty.
  std::function<TExportSettings(TExportTarget)> exportSettings;
};

}  // namespace quintaro
