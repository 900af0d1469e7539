#pragma once
// What the program body hands the main window: the dictionary, the command line, the
// online services, the clock its waits use, the program's own path (for the template
// association) and the folder of its data. Tests replace any of them.

#include <QStringList>

#include <filesystem>
#include <memory>

#include "editor/app/online_services.h"
#include "platform/clock.h"

namespace quintaro {

class TranslationDictionary;

struct TEditorEnvironment {
  // The program's dictionary ("Quintaro"); the installed one when null.
  std::shared_ptr<TranslationDictionary> dictionary;
  // The command line without the program's name.
  QStringList arguments;
  TOnlineServices online = ProgramOnlineServices();
  Clock* clock = &SystemClock();
  // The running program when empty.
  std::filesystem::path programPath;
  // The folder of the program's data folders (UserInterface, cursors); the running
  // program's folder when empty.
  std::filesystem::path programFolder;
};

}  // namespace quintaro
