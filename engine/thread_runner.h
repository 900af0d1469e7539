#pragma once
// Background work of the engine and its callers: one procedure on a thread of its own with a
// finishing step on the UI thread, and joins of four or eight procedures that run at once.
// Failures are never lost: a join rethrows the first failure once every procedure has ended,
// and the finishing step of Run is told whether the background procedure failed.

#include <exception>
#include <functional>

namespace quintaro {

class TThreadRuner {
 public:
  using Procedure = std::function<void()>;
  // Gets the background procedure's failure, or nullptr when it succeeded.
  using FinishProcedure = std::function<void(std::exception_ptr failure)>;

  // Runs `async` on a new background thread and returns at once. When `async` has ended and
  // `onFinish` is given, `onFinish` runs on the UI thread (through the UI dispatcher) while the
  // background thread waits for it. A failure with no finishing step, or one thrown by the
  // finishing step itself, is logged.
  static void Run(Procedure async, FinishProcedure onFinish = {});

  // Runs the procedures at the same time and returns when all have ended; then rethrows the
  // first failure. The procedures must not need the calling thread (no UI calls).
  static void Join4(Procedure one, Procedure two, Procedure three, Procedure four);
  static void Join8(Procedure one, Procedure two, Procedure three, Procedure four,
                    Procedure five, Procedure six, Procedure seven, Procedure eight);

  // Waits until every thread started by Run has ended and joins it; on the UI thread the
  // dispatcher's queue is served between the waits, so finishing steps can run. Called at
  // shut-down (and once more when the process exits).
  static void JoinLiveRunners();

  // Threads started by Run that have not been joined yet.
  static int LiveRunnerCount();
};

}  // namespace quintaro
