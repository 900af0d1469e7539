#pragma once
// One owner per engine at a time. The preview worker holds an engine while it computes a
// run (TEngineRunHold); the UI thread takes engines only through TakeEngines, which waits for
// the run in progress (serving the UI dispatcher's queue, as the worker ends its run through
// synchronised calls) and hands back a lease, or nothing when the run does not end in time.
// Every UI entry into an engine calls CheckEngineFree: a path that skipped the guard and
// meets a worker's hold fails loudly (aborts with the use named) in debug, sanitizer and
// test builds, and is logged in a release build. An engine is known by its address.

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace quintaro {

// The computing steps of a run hold the engine on the calling thread (the worker's, or the
// UI thread's when a run is computed inline). A second holder on another thread, or a hold
// taken on another thread while the UI has a lease, is a fault.
class TEngineRunHold {
 public:
  explicit TEngineRunHold(const void* engine);
  ~TEngineRunHold();
  TEngineRunHold(const TEngineRunHold&) = delete;
  TEngineRunHold& operator=(const TEngineRunHold&) = delete;

 private:
  const void* engine_;
  bool held_ = false;
};

// A fault when another thread holds `engine` for a run; the message names the caller. The
// caller's place comes from the compilers' builtins as default arguments (std::source_location
// is missing from the clang that the sanitized builds use).
void CheckEngineFree(const void* engine, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                     const char* function = __builtin_FUNCTION());

// `engine` for a UI-thread call, checked as above.
template <class TEngine>
TEngine& UiEngine(TEngine& engine, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                  const char* function = __builtin_FUNCTION()) {
  CheckEngineFree(&engine, file, line, function);
  return engine;
}

// The UI's lease on engines: while it lives, no other thread may take them for a run.
class TEngineAccess {
 public:
  explicit TEngineAccess(std::vector<const void*> engines);
  ~TEngineAccess();
  TEngineAccess(TEngineAccess&& other) noexcept;
  TEngineAccess& operator=(TEngineAccess&& other) noexcept;
  TEngineAccess(const TEngineAccess&) = delete;
  TEngineAccess& operator=(const TEngineAccess&) = delete;

 private:
  void Release();

  std::vector<const void*> engines_;
};

// Waits while `runInProgress` holds (the dispatcher's queue served before each look, a
// sleep of `step` between looks, at most `steps` sleeps), then proves no other thread holds
// the engines and leases them. Nothing when the run is still in progress: the caller then
// leaves the engines alone.
std::optional<TEngineAccess> TakeEngines(std::vector<const void*> engines, const std::function<bool()>& runInProgress,
                                         Clock& clock, int steps, std::chrono::milliseconds step);

// `access` as a take gave it; when the run kept the engines, logs "<step>: prior image
// processing still in progress" for the command that gives up.
std::optional<TEngineAccess> LogIfRefused(std::optional<TEngineAccess> access, const char* step);

struct TEditorEngines;
// The three engines of the picture being edited (screen, 1:1 detail, second monitor) once both
// workers are idle (`workersBusy` false), waiting at most `steps` of the UI's engine wait.
std::optional<TEngineAccess> TakeEditorEngines(const TEditorEngines& engines, const std::function<bool()>& workersBusy,
                                               Clock& clock, int steps);

// Whether a fault aborts (on in debug and sanitizer builds; tests switch it on).
void SetEngineFaultsFatal(bool fatal);

}  // namespace quintaro
