/*
 * Runs the close steps in a fixed order, each behind a guard, and carries one fact between them:
 * whether the workers finished decides if the last picture is saved and kept.
 */
#include "editor/session/close_sequence.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/ui_dispatcher.h"

namespace quintaro {

namespace {

void Guarded(const std::function<void()>& step) {
  if (!step) return;
  try {
    step();
  } catch (const std::exception& error) {
    LogLine(std::string("CloseQuery Error: ") + error.what());
  } catch (...) {
    LogLine("CloseQuery Error");
  }
}

bool WaitForWorkers(const TCloseSteps& steps, Clock& clock) {
  if (!steps.WorkersBusy) return true;
  UiDispatcher& dispatcher = Dispatcher();
  for (int step = 0; step < kCloseWaitSteps; ++step) {
    dispatcher.ProcessQueuedCalls();
    if (!steps.WorkersBusy()) return true;
    clock.SleepFor(kCloseWaitStep);
  }
  // The last sleep is followed by one more drain and check, so a worker that ends within that
  // final 100 ms still counts as finished.
  dispatcher.ProcessQueuedCalls();
  return !steps.WorkersBusy();
}

}  // namespace

TCloseOutcome RunCloseSequence(const TCloseSteps& steps, Clock& clock) {
  TCloseOutcome outcome;
  Guarded(steps.Hide);
  // Should the wait throw, workersFinished keeps its initial false and the picture is not saved.
  Guarded([&] { outcome.workersFinished = WaitForWorkers(steps, clock); });
  Guarded(steps.FlushPendingHistory);
  Guarded(steps.StopFileWorkers);
  if (outcome.workersFinished)
    Guarded(steps.SaveLastPicture);
  else
    LogLine("CloseQuery: the preview was still being computed after 10 seconds; last.jpg is not saved");
  if (steps.ClearTempFolder) Guarded([&] { steps.ClearTempFolder(outcome.workersFinished); });
  Guarded(steps.CheckForNewVersion);
  Guarded(steps.CheckForNewInstaller);
  return outcome;
}

}  // namespace quintaro
