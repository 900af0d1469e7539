/*
 * Keeps one process-wide table of which thread computes on an engine and which one has it leased,
 * and reports clashes between the two. A run registers through its hold object, whose destructor
 * unregisters it; the UI side waits for the run to end, checks the table and then adds its leases,
 * which the access object gives back. One mutex covers the table, and faults are raised after it
 * is released. The table itself makes nobody wait for an engine: that happens in TakeEngines.
 */
#include "editor/preview/engine_guard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "editor/preview/preview_wait.h"
#include "editor/session/editor_engines.h"
#include "platform/log.h"

namespace quintaro {

namespace {

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFatalByDefault = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature; the test is nested because a preprocessor
// without that macro could not parse the call.
constexpr bool kFatalByDefault = true;
#else
constexpr bool kFatalByDefault = false;
#endif
#else
constexpr bool kFatalByDefault = false;
#endif

std::atomic<bool> fatal_faults{kFatalByDefault};

// Who has an engine now: the thread holding it for a run, the UI's leases on it.
struct TClaim {
  const void* engine = nullptr;
  std::thread::id runHolder;
  std::thread::id leaseHolder;
  int leases = 0;
};

std::mutex claims_lock;
std::vector<TClaim> claims;  // a few engines: a plain list

// Call with claims_lock held and drop the reference before unlocking: a later push_back may move
// the entries. An unknown engine gets an entry without holders, and entries are never removed.
TClaim& ClaimOf(const void* engine) {
  for (TClaim& claim : claims)
    if (claim.engine == engine) return claim;
  claims.push_back({engine, {}, {}, 0});
  return claims.back();
}

void Fault(const std::string& message) {
  const std::string line = "Engine ownership fault: " + message;
  if (fatal_faults.load()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
  }
  LogLine(line);
}

}  // namespace

void SetEngineFaultsFatal(bool fatal) { fatal_faults.store(fatal); }

TEngineRunHold::TEngineRunHold(const void* engine) : engine_(engine) {
  const std::thread::id self = std::this_thread::get_id();
  std::string fault;
  {
    std::lock_guard lock(claims_lock);
    TClaim& claim = ClaimOf(engine);
    // With no lease on another thread, a hold nested on the same thread matches no branch: held_
    // stays false and only the outer hold's destructor clears runHolder. held_ also stays false
    // after a fault that was merely logged, so this object cannot clear another thread's claim.
    if (claim.runHolder != std::thread::id{} && claim.runHolder != self)
      fault = "a run takes an engine another thread holds";
    else if (claim.leases > 0 && claim.leaseHolder != self)
      fault = "a run takes an engine the UI thread has leased";
    else if (claim.runHolder == std::thread::id{}) {
      claim.runHolder = self;
      held_ = true;
    }
  }
  if (!fault.empty()) Fault(fault);
}

TEngineRunHold::~TEngineRunHold() {
  if (!held_) return;
  std::lock_guard lock(claims_lock);
  ClaimOf(engine_).runHolder = {};
}

void CheckEngineFree(const void* engine, const char* file, int line, const char* function) {
  const std::thread::id self = std::this_thread::get_id();
  bool taken = false;
  {
    std::lock_guard lock(claims_lock);
    // Searches without ClaimOf, so a check adds no entry; an engine not in the table counts as
    // free.
    for (const TClaim& claim : claims)
      if (claim.engine == engine) taken = claim.runHolder != std::thread::id{} && claim.runHolder != self;
  }
  if (taken)
    Fault(std::string(file) + ":" + std::to_string(line) + " (" + function +
          ") uses an engine a preview run holds; the UI takes engines through TakeEngines");
}

TEngineAccess::TEngineAccess(std::vector<const void*> engines) : engines_(std::move(engines)) {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard lock(claims_lock);
  for (const void* engine : engines_) {
    TClaim& claim = ClaimOf(engine);
    ++claim.leases;
    claim.leaseHolder = self;
  }
}

TEngineAccess::TEngineAccess(TEngineAccess&& other) noexcept : engines_(std::move(other.engines_)) {
  // The emptied list makes the moved-from object's destructor give back nothing, so each lease is
  // counted down once.
  other.engines_.clear();
}

TEngineAccess& TEngineAccess::operator=(TEngineAccess&& other) noexcept {
  if (this != &other) {
    Release();
    engines_ = std::move(other.engines_);
    other.engines_.clear();
  }
  return *this;
}

TEngineAccess::~TEngineAccess() { Release(); }

void TEngineAccess::Release() {
  std::lock_guard lock(claims_lock);
  for (const void* engine : engines_) {
    TClaim& claim = ClaimOf(engine);
    // Leases on one engine are counted: with two alive, the first release leaves 1 and keeps
    // leaseHolder, the second reaches 0 and clears it.
    if (--claim.leases == 0) claim.leaseHolder = {};
  }
  engines_.clear();
}

std::optional<TEngineAccess> TakeEngines(std::vector<const void*> engines, const std::function<bool()>& runInProgress,
                                         Clock& clock, int steps, std::chrono::milliseconds step) {
  if (!WaitWhilePreviewBusy(runInProgress, clock, steps, step)) return std::nullopt;
  // The run has ended by the flag; no thread may still compute on the engines.
  for (const void* engine : engines) CheckEngineFree(engine);
  return TEngineAccess(std::move(engines));
}

std::optional<TEngineAccess> LogIfRefused(std::optional<TEngineAccess> access, const char* step) {
  if (!access) LogLine(std::string(step) + ": prior image processing still in progress");
  return access;
}

std::optional<TEngineAccess> TakeEditorEngines(const TEditorEngines& engines, const std::function<bool()>& workersBusy,
                                               Clock& clock, int steps) {
  return TakeEngines({engines.LomoProcessor.get(), engines.DetailedPartLomoProcessor.get(),
                      engines.SecondMonitorLomoProcessor.get()},
                     workersBusy, clock, steps, kUiEngineWait.step);
}

}  // namespace quintaro
