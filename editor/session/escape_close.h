#pragma once
// Closing the editor with Esc: pressed twice within a second it closes, after asking
// unless the user chose before ("AlwaysUseDoubleEscExit" = "yes" closes at once,
// "DontUseDoubleEscExit" = "yes" keeps Esc from ever closing). While the masks panel shows,
// Esc only ends mask editing.

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace quintaro {

class TQVSettings;

struct TDoubleEscPressAnswer {
  enum TNoYes { aNo, aYes };
  TNoYes Answer = aNo;
  bool NeverAskAgain = false;
};

enum class TEscapeOutcome {
  eoMasksAreDone,  // the masks panel shows: mask editing ends
  eoClose,         // close the window
  eoArmed,         // the first press: a second one within a second closes
  eoNothing,
};

class TEscapeClose {
 public:
  static constexpr std::chrono::milliseconds kDoublePressTime{1000};
  using Ask = std::function<TDoubleEscPressAnswer()>;

  TEscapeClose(const Clock& clock, TQVSettings& settings, Ask ask);

  TEscapeOutcome Escape(bool masksPanelVisible);
  // The first Esc of a double press was pressed less than a second ago.
  bool TryingToClose() const;

 private:
  const Clock& clock_;
  TQVSettings& settings_;
  Ask ask_;
  bool armed_ = false;
  Clock::time_point armed_at_{};
};

}  // namespace quintaro
