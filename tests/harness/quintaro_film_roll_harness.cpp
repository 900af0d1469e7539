// A test harness for looking at the film roll: the editor as it starts, with the folder
// list of PICTURE made straight away and the strip shown (opening pictures is not this
// harness's business).
//
//   quintaro_film_roll_harness PICTURE [--select-all] [--click N] [--publish facebook|picasa]
//
// --select-all runs the strip's Ctrl+A, --click N clicks the N-th thumbnail in view,
// --publish presses that publish button (the export dialog for the service's album).

#include <QAction>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/app/quintaro_program.h"
#include "editor/window/main_window.h"
#include "filmroll/film_roll_form.h"
#include "filmroll/thumbnail_view_widget.h"
#include "services/files/files_in_a_folder_list.h"

namespace {

using namespace quintaro;
using namespace std::chrono_literals;

void ClickSlot(TfrmFolder& strip, int slot) {
  QWidget* view = strip.imgThumbnails();
  const QPointF at(slot * kThumbnailStep + 60, 60);
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ControlModifier);
  QCoreApplication::sendEvent(view, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::ControlModifier);
  QCoreApplication::sendEvent(view, &release);
}

void ShowStrip(const std::filesystem::path& picture, const std::string& step, int slot) {
  TfrmMorvanePhotosMain* window = TfrmMorvanePhotosMain::Instance();
  if (!window) return;
  TFilesInAFolderList::GetInstance().CreateFileListFromAFolder(picture);
  window->actShowThumbnails()->trigger();
  if (step == "--select-all") window->frmFolder()->aSelectAll()->trigger();
  if (step == "--click") ClickSlot(*window->frmFolder(), slot);
}

void Publish(const std::string& service) {
  TfrmMorvanePhotosMain* window = TfrmMorvanePhotosMain::Instance();
  if (!window) return;
  window->Action(service == "facebook" ? "actPublishOnFacebook" : "actPublishOnPicasa")->trigger();
}

}  // namespace

int main(int argc, char** argv) {
  quintaro::TQuintaroApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quintaro_film_roll_harness PICTURE [--select-all] [--click N] [--publish facebook|picasa]\n");
    return 2;
  }
  const std::filesystem::path picture = std::filesystem::absolute(argv[1]);
  const std::string step = argc > 2 ? argv[2] : "";
  if (step == "--publish") {
    const std::string service = argc > 3 ? argv[3] : "picasa";
    QTimer::singleShot(500ms, [picture, service] {
      ShowStrip(picture, "", 0);
      Publish(service);
    });
    return quintaro::RunQuintaroProgram({});
  }
  const int slot = argc > 3 ? std::stoi(argv[3]) : 0;
  QTimer::singleShot(500ms, [picture, step, slot] { ShowStrip(picture, step, slot); });
  return quintaro::RunQuintaroProgram({});
}
