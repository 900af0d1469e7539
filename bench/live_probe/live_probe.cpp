// Measures what a user sees: the time from a key (sent through XTest) until the editor's
// window shows the result, read back from the X server through shared memory.
//
//   live_probe picture MEGAPIXELS OUT.jpg      writes a camera-like 3:2 JPEG
//   live_probe measure ACTION ROUNDS X Y W H   ACTION: slider | drag@PX,PY | f5 | zoom | turn
//
// A capture thread copies the region X Y W H every few milliseconds and notes when its
// contents change. Each round waits until the screen has been still for a while, sends the
// action's key and waits until the screen is still again; the first and the last change after
// the key are the round's latencies. "slider" holds S and taps Right five times, then Left five
// times, and so on (the arrow steps of a held letter); "drag@PX,PY" drags a slider's thumb from
// PX,PY 4 px a round, right five times, then left, timed from the button's release; "f5" taps F5;
// "zoom" taps Space (odd rounds go into 1:1, even rounds back); "turn" taps Ctrl+. (a quarter
// turn: the picture opened again with a new prepared copy).
// Our own headers first: Xlib defines macros (None, Status) that clash with their names.
#include "engine/bench_baseline.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Copies one region of the root window again and again; remembers when it last changed.
class ScreenWatch {
 public:
  ScreenWatch(int x, int y, int w, int h) : x_(x), y_(y), w_(w), h_(h) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ScreenWatch() {
    stop_ = true;
    thread_.join();
  }
  // Times of every change seen since `from`.
  std::vector<Clock::time_point> ChangesSince(Clock::time_point from) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Clock::time_point> out;
    for (const auto& t : changes_)
      if (t >= from) out.push_back(t);
    return out;
  }
  Clock::time_point LastChange() {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_.empty() ? Clock::time_point{} : changes_.back();
  }
  double MeanCaptureMs() const { return captures_ ? totalMs_ / captures_ : 0; }
  long Captures() const { return captures_; }
  std::size_t Changes() { std::lock_guard<std::mutex> lock(mutex_); return changes_.size(); }
  bool Failed() const { return failed_; }

 private:
  void Run() {
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
      failed_ = true;
      return;
    }
    const int screen = DefaultScreen(display);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    DefaultDepth(display, screen), ZPixmap, nullptr, &shm, w_, h_);
    shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    const Window root = RootWindow(display, screen);
    std::uint64_t last = 0;
    while (!stop_) {
      const auto start = Clock::now();
      if (!XShmGetImage(display, root, image, x_, y_, AllPlanes)) {
        failed_ = true;
        break;
      }
      const auto taken = Clock::now();
      const std::uint64_t hash = Hash(image->data, std::size_t(image->bytes_per_line) * h_);
      totalMs_ += MsSince(start, taken);
      ++captures_;
      if (hash != last) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The change happened between the previous capture and this one; its middle is the
        // best estimate, but the capture's start is the safe upper bound of "already shown".
        changes_.push_back(start);
        last = hash;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XShmDetach(display, &shm);
    XDestroyImage(image);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
  }
  static std::uint64_t Hash(const char* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    const std::size_t words = size / 8;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint64_t v;
      std::memcpy(&v, data + i * 8, 8);
      h = (h ^ v) * 1099511628211ull;
    }
    return h;
  }

  int x_, y_, w_, h_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::vector<Clock::time_point> changes_;
  double totalMs_ = 0;
  long captures_ = 0;
};

// Waits until the region has not changed for `quietMs` since `from` (or its last change,
// whichever is later), at most `limitMs`.
bool WaitStill(ScreenWatch& watch, double quietMs, double limitMs, Clock::time_point from) {
  const auto start = Clock::now();
  while (MsSince(start, Clock::now()) < limitMs) {
    const auto last = std::max(watch.LastChange(), from);
    if (MsSince(last, Clock::now()) >= quietMs) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void Tap(Display* display, KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  // Held as briefly as a quick finger does; the latency counts from the press.
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

void Hold(Display* display, KeySym key, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
  XFlush(display);
}

double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * (v.size() - 1) + 0.5))];
}

void Print(const char* what, const std::vector<double>& first, const std::vector<double>& last,
           int missed) {
  std::printf("%-10s rounds %zu  missed %d  first change median %.1f ms p90 %.1f  |  "
              "settled median %.1f ms p90 %.1f  max %.1f\n",
              what, first.size(), missed, Median(first), Percentile(first, 0.9), Median(last),
              Percentile(last, 0.9), last.empty() ? NAN : *std::max_element(last.begin(), last.end()));
}

int Measure(const std::string& action, int rounds, int x, int y, int w, int h) {
  Display* display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "live_probe: no X display with XTest\n");
    return 2;
  }
  ScreenWatch watch(x, y, w, h);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (watch.Failed()) {
    std::fprintf(stderr, "live_probe: no shared-memory screen copy\n");
    return 2;
  }
  // Without a window manager the keyboard follows the pointer: put it over the picture.
  XTestFakeMotionEvent(display, -1, x + w / 2, y + h / 2, CurrentTime);
  XFlush(display);
  const double quietMs = 400, limitMs = 20000;
  int dragX = 0, dragY = 0;
  const bool drag = std::sscanf(action.c_str(), "drag@%d,%d", &dragX, &dragY) == 2;
  if (action == "slider") {
    Hold(display, XK_s, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }
  std::vector<double> first[2], last[2];
  int missed[2] = {0, 0};
  for (int r = 0; r < rounds; ++r) {
    WaitStill(watch, quietMs, limitMs, Clock::now());
    auto key = Clock::now();  // Tap presses at once
    if (action == "slider") {
      Tap(display, (r / 5) % 2 ? XK_Left : XK_Right);  // stays inside the range
    } else if (drag) {
      // With "No effects while params changing" on (the first-run value) the picture follows
      // when the thumb is let go: the round counts from the release.
      XTestFakeMotionEvent(display, -1, dragX, dragY, CurrentTime);
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XFlush(display);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      dragX += (r / 5) % 2 ? -4 : 4;
      XTestFakeMotionEvent(display, -1, dragX, dragY, CurrentTime);
      XFlush(display);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      key = Clock::now();
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
      XFlush(display);
    } else if (action == "f5") {
      Tap(display, XK_F5);
    } else if (action == "turn") {
      Hold(display, XK_Control_L, true);
      key = Clock::now();
      Tap(display, XK_period);
      Hold(display, XK_Control_L, false);
    } else {
      Tap(display, XK_space);
    }
    WaitStill(watch, quietMs, limitMs, key);
    const auto changes = watch.ChangesSince(key);
    const int kind = action == "zoom" ? r % 2 : 0;
    if (changes.empty()) {
      ++missed[kind];
      continue;
    }
    first[kind].push_back(MsSince(key, changes.front()));
    last[kind].push_back(MsSince(key, changes.back()));
  }
  if (action == "slider") Hold(display, XK_s, false);
  XCloseDisplay(display);
  if (action == "zoom") {
    Print("into 1:1", first[0], last[0], missed[0]);
    Print("back", first[1], last[1], missed[1]);
  } else {
    Print(drag ? "drag" : action.c_str(), first[0], last[0], missed[0]);
  }
  std::printf("one screen copy of %dx%d: %.2f ms on average (%ld copies, %zu changes)\n", w, h,
              watch.MeanCaptureMs(), watch.Captures(), watch.Changes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  XInitThreads();  // two connections, one per thread
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "picture" && argc == 4) {
    const double megapixels = std::atof(argv[2]);
    const int height = int(std::lround(std::sqrt(megapixels * 1e6 / 1.5)));
    quintaro::SaveOptions options;
    options.jpegQuality = 92;
    quintaro::SaveImageFile(quintaro::bench::CameraLikePicture(height * 3 / 2, height), argv[3],
                            options);
    return 0;
  }
  if (command == "measure" && argc == 8)
    return Measure(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                   std::atoi(argv[6]), std::atoi(argv[7]));
  std::fprintf(stderr,
               "usage: live_probe picture MEGAPIXELS OUT.jpg\n"
               "       live_probe measure slider|drag@PX,PY|f5|zoom|turn ROUNDS X Y W H\n");
  return 2;
}
