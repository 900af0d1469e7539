/*
 * Carries signals from the handler to the event loop through a pipe. OnSignal writes the signal's
 * number as one byte, the notifier wakes on it, and Read passes it to the callback.
 */
#include "platform/qt/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/call_if_set.h"

namespace quintaro {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// A handler gets no object, so the pipe lives here; -1 means that no instance exists.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignals.size()];

void OnSignal(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a request to close.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> onSignal) : on_signal_(std::move(onSignal)) {
  if (g_pipe[0] >= 0) throw std::logic_error("termination signals are already handled");
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the termination signals");
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
  // The handlers come last, when the pipe and its reader are ready.
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

TTerminationSignals::~TTerminationSignals() {
  // The handlers go first, so OnSignal cannot write to a closed descriptor.
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  notifier_.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

// Empties the pipe; being non-blocking, it ends the loop once no byte is left.
void TTerminationSignals::Read() {
  unsigned char number = 0;
  while (::read(g_pipe[0], &number, 1) == 1) CallIfSet(on_signal_, number);
}

}  // namespace quintaro
