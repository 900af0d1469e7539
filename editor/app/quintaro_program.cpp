#include "editor/app/quintaro_program.h"

#include <QStyleFactory>

#include <exception>
#include <memory>

#include "platform/qt/termination_signals.h"
#include "editor/window/main_window.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/qt/dark_palette.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "services/program/exception_log.h"
#include "services/dictionary/qt_texts.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace {

// The forms the application owns beside the main window (the film roll, the sharing
// dialog, the help overlays, the template-discovery preview) join here as they arrive.
void CreateApplicationForms() {}

}  // namespace

TQuintaroApplication::TQuintaroApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Quintaro"));
  setApplicationDisplayName(QStringLiteral("Quintaro"));
  // Qt's own style draws every role of the palette; a desktop's style may keep its light menus.
  setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  setPalette(DarkPalette());
}

bool TQuintaroApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    AppendToLog(std::string_view(error.what()));
  } catch (...) {
    AppendToLog(QStringLiteral("Unknown exception"));
  }
  return false;
}

int RunQuintaroProgram(const QStringList& arguments) {
  InstallQtUiDispatcher();
  AllowChildProcesses();
  InstallExceptionLogSink();
  // From the first moment: a signal that arrives before the window exists is served by the
  // event loop, when the window is there to close.
  TfrmMorvanePhotosMain* window = nullptr;
  TTerminationSignals terminationSignals([&window](int) {
    if (window) window->CloseButtonClick();
  });
  auto dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Quintaro"));
  InstallTranslationDictionary(dictionary);
  UseQtTextsOfCurrentLanguage(*dictionary);
  {
    TEditorEnvironment environment;
    environment.dictionary = dictionary;
    environment.arguments = arguments;
    auto mainWindow = std::make_unique<TfrmMorvanePhotosMain>(std::move(environment));
    window = mainWindow.get();
    if (!mainWindow->EndingForRestart()) {
      CreateApplicationForms();
      mainWindow->show();
      mainWindow->activateWindow();
      mainWindow->PrepareMetadataReads();
      QApplication::exec();
    }
    window = nullptr;
    // Nothing that may still use the window's engines outlives them: the outside programs
    // are ended first, so no thread waits for one, then the threads are joined.
    CancelAllChildProcesses();
    mainWindow->EndThreads();
  }
  try {
    dictionary->SaveIfChanged();
  } catch (const std::exception& error) {
    LogLine(error.what());
  }
  InstallTranslationDictionary(nullptr);
  SetLogSink({});
  InstallDispatcher(nullptr);
  return 0;
}

}  // namespace quintaro
