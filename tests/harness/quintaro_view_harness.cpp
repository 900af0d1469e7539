// A test harness for looking at the editor's picture area: the editor as it starts, with a
// picture put straight into its engines (opening pictures is not this harness's business).
//
//   quintaro_view_harness PICTURE [--click X,Y] [--pan N|S|E|W|NE|NW|SE|SW|C]...
//                                 [--navigator] [--zone X] [--q] [--brush N]
//
// After the picture's first preview: --click zooms in at a point of the fitted picture
// control, --pan moves the 1:1 view by the keypad, --navigator opens the large navigator,
// --zone shows the zone view under the histogram's x, --q taps Q, --brush toggles brush mode
// N (1..6, as Shift+N). Keys sent to the window
// (Space, O, G, Q, the keypad) work as in the editor.

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/quintaro_program.h"
#include "editor/window/main_window.h"
#include "engine/params_record.h"

namespace {

using namespace quintaro;
using namespace std::chrono_literals;

struct TStep {
  std::string what, value;
};

TPanAction PanOf(const std::string& name) {
  static const std::vector<std::pair<std::string, TPanAction>> names{
      {"N", TPanAction::N},   {"S", TPanAction::S},   {"E", TPanAction::E},   {"W", TPanAction::W},
      {"NE", TPanAction::NE}, {"NW", TPanAction::NW}, {"SE", TPanAction::SE}, {"SW", TPanAction::SW}};
  for (const auto& [n, action] : names)
    if (n == name) return action;
  return TPanAction::Center;
}

void RunStep(TfrmMorvanePhotosMain& window, const TStep& step) {
  if (step.what == "--click") {
    int x = 0, y = 0;
    std::sscanf(step.value.c_str(), "%d,%d", &x, &y);
    window.Zoom().ZoomAtClickPoint({x, y});
  } else if (step.what == "--pan") {
    window.Zoom().MoveImage(PanOf(step.value));
  } else if (step.what == "--navigator") {
    window.Zoom().NavigatorButtonEnter();
  } else if (step.what == "--zone") {
    window.PictureViews().HistogramMouseMove(std::stoi(step.value));
  } else if (step.what == "--brush") {
    const int mode = std::stoi(step.value);
    if (mode >= 1 && mode <= kBrushCount) window.ToggleBrushMode(static_cast<Brush>(mode - 1));
  } else if (step.what == "--q") {
    window.PictureViews().QKeyDown();
    window.PictureViews().QKeyUp();
  }
}

void RunSteps(std::vector<TStep> steps, std::size_t next) {
  TfrmMorvanePhotosMain* window = TfrmMorvanePhotosMain::Instance();
  if (!window || next >= steps.size()) return;
  if (window->State().ThreadRunning) {
    QTimer::singleShot(100ms, [steps, next] { RunSteps(steps, next); });
    return;
  }
  RunStep(*window, steps[next]);
  QTimer::singleShot(400ms, [steps, next] { RunSteps(steps, next + 1); });
}

void LoadPicture(const std::filesystem::path& picture, const std::vector<TStep>& steps) {
  TfrmMorvanePhotosMain* window = TfrmMorvanePhotosMain::Instance();
  if (!window) return;
  TEditorState& state = window->State();
  state.sFileName = picture;
  state.LomoProcessorParams = NeutralParams();
  // As a newly opened picture: the fitted view at the picture's size, a first run.
  state.PhotoZoomedIn = true;
  window->actPhotosMagnifyChange()->trigger();
  window->Zoom().ClearPriorPosition();
  window->Preview().ScheduleEffectsRefresh(20ms);
  QTimer::singleShot(1500ms, [steps] { RunSteps(steps, 0); });
}

}  // namespace

int main(int argc, char** argv) {
  quintaro::TQuintaroApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quintaro_view_harness PICTURE [steps]\n");
    return 2;
  }
  const std::filesystem::path picture = std::filesystem::absolute(argv[1]);
  std::vector<TStep> steps;
  for (int i = 2; i < argc; ++i) {
    TStep step{argv[i], {}};
    if (step.what != "--navigator" && step.what != "--q" && i + 1 < argc) step.value = argv[++i];
    steps.push_back(step);
  }
  QTimer::singleShot(500ms, [picture, steps] { LoadPicture(picture, steps); });
  return quintaro::RunQuintaroProgram({});
}
