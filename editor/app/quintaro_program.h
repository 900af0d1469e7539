#pragma once
// The editor's program body: the UI dispatcher, the log as the sink of every layer's lines,
// the dictionary "Quintaro" (made before the settings, so their first-run values are
// written), the main window and the forms the application owns, the message loop; at the
// end every thread and child process is ended before the window and its engines go, then
// the dictionary, the log sink and the dispatcher are uninstalled. SIGTERM, SIGINT and
// SIGHUP close the window as its close button does.

#include <QApplication>
#include <QStringList>

namespace quintaro {

class TQuintaroApplication : public QApplication {
 public:
  TQuintaroApplication(int& argc, char** argv);
  // An exception thrown by an event handler ends here: logged, not shown, and never seen by
  // Qt.
  bool notify(QObject* receiver, QEvent* event) override;
};

// `arguments` without the program's name; a TQuintaroApplication must exist. Returns the
// exit code (0 also after a termination signal).
int RunQuintaroProgram(const QStringList& arguments);

}  // namespace quintaro
