/*
 * Runs the front end from its arguments to its exit code. RunKelvaroProgram sets up the dispatcher
 * and the dictionary, then either calls SimpleDevelop or opens the window, and takes the shared
 * services down again on both paths. SimpleDevelop turns its failures into a message on stderr and
 * a return value of 1, so the closing steps still run.
 */
#include "rawfront/kelvaro_program.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/process_runner.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "platform/qt/termination_signals.h"
#include "rawfront/development_files.h"
#include "rawfront/development_job.h"
#include "rawfront/jpeg_output.h"
#include "rawfront/kelvaro_window.h"
#include "rawfront/purple_glow.h"
#include "rawfront/work_folder.h"
#include "services/raw/dcraw_runner.h"
#include "services/files/file_name_bytes.h"
#include "services/dictionary/qt_texts.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The end of a development without a window. Without a display (the offscreen platform)
// the terminal's bell stands in for the desktop's.
void Beep() {
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) QApplication::beep();
  else if (::isatty(STDERR_FILENO)) std::fputc('\a', stderr);
}

// Returns 1 so that a caller can report and leave in one statement. Only `what` is translated; a
// line reads: kelvaro: Could not develop "a.nef": dcraw wrote no picture.
int Report(TranslationDictionary& dictionary, const char* what, const QString& file, const std::string& detail) {
  QString text = dictionary.Translate(QString::fromUtf8(what)) + QStringLiteral(" \"") + file + QStringLiteral("\"");
  if (!detail.empty()) text += QStringLiteral(": ") + QString::fromStdString(detail);
  std::fprintf(stderr, "kelvaro: %s\n", text.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int SimpleDevelop(const TKelvaroCommandLine& commandLine, TranslationDictionary& dictionary) {
  const fs::path raw = FileNamePath(commandLine.rawFileName);
  // The names are checked before dcraw starts, so a wrong one costs no development.
  if (const char* refusal = RawFileRefusal(raw)) return Report(dictionary, refusal, commandLine.rawFileName, {});
  if (commandLine.jpegFileName.isEmpty())
    return Report(dictionary, "No JPEG file name was given for", commandLine.rawFileName, {});
  if (!IsJpegFileName(commandLine.jpegFileName))
    return Report(dictionary, kNotAJpegName, commandLine.jpegFileName, {});
  try {
    // Declared outside the job's block, so the folder outlives the processes that write into it.
    TWorkFolder work;
    Bitmap picture;
    {
      // The default controls apply here: brightness 2 and factor 1 make run 1 a "-b 2"
      // development.
      TDevelopmentJob job(raw, TKelvaroState{}.Develop(), work.GetWorkFolder(),
                          TDcrawRunner::DcrawProgram(TDcrawBuild::dbCurrent), kSimpleStartOrder);
      job.Wait();
      if (const std::string failure = job.Failure(); !failure.empty())
        return Report(dictionary, "Could not develop", commandLine.rawFileName, failure);
      // kMidFile is "1.tiff", the output of run 1, the only run started; without a fit height it
      // loads at full size.
      std::optional<Bitmap> loaded = LoadDevelopment(work.GetWorkFolder() / kMidFile, std::nullopt);
      if (!loaded) return Report(dictionary, "Could not develop", commandLine.rawFileName, "dcraw's picture could not be read");
      picture = std::move(*loaded);
    }
    // Done without asking, as purpleGlowRemove is on by default in the window too.
    RemovePurpleGlow(picture);
    // Sounds when the development is done, before the save, so it does not tell that a JPEG was
    // written.
    Beep();
    SaveJpeg(picture, FileNamePath(commandLine.jpegFileName));
  } catch (const std::exception& error) {
    return Report(dictionary, "Could not save the picture", commandLine.jpegFileName, error.what());
  }
  return 0;
}

int RunKelvaroProgram(const QStringList& arguments, std::shared_ptr<TKelvaroPrompts> prompts) {
  InstallQtUiDispatcher();
  AllowChildProcesses();
  auto dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Kelvaro"));
  InstallTranslationDictionary(dictionary);
  UseQtTextsOfCurrentLanguage(*dictionary);
  const TKelvaroCommandLine commandLine = ParseKelvaroCommandLine(arguments);
  int exitCode = 0;
  if (commandLine.simple) {
    exitCode = SimpleDevelop(commandLine, *dictionary);
  } else {
    // A session that ends (SIGTERM, SIGHUP) or Ctrl+C closes every dialog as its close
    // button would: no JPEG is written, the development ends and the work folder goes with
    // the window.
    bool terminated = false;
    // The handler holds a reference to `terminated`, which is declared first and so outlives it.
    // Rejecting only visible dialogs leaves a main window that is not yet open untouched; the flag
    // covers that case.
    const TTerminationSignals terminationSignals([&terminated](int) {
      terminated = true;
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
    });
    TKelvaroMain window(dictionary, commandLine, std::move(prompts));
    // A signal may arrive before the window is visible; without the second test exec() would then
    // open it although the program was told to end.
    if (window.FormCreate() && !terminated) {
      // Without a window manager to maximize it, it still covers the screen.
      if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
      window.setWindowState(Qt::WindowMaximized);
      window.exec();
      // Only a failed save gives 1; when FormCreate returns false the code stays 0.
      exitCode = window.SaveFailed() ? 1 : 0;
    }
  }
  // The window and its signal handler are gone by now. Child processes are ended first, while the
  // dictionary and the dispatcher are still installed.
  CancelAllChildProcesses();
  InstallTranslationDictionary(nullptr);
  InstallDispatcher(nullptr);
  return exitCode;
}

}  // namespace quintaro
