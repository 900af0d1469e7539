/*
 * Turns Esc presses into an outcome for the window: a first press stores the clock time, and a
 * second one in time closes it, by stored choice or after asking.
 */
#include "editor/session/escape_close.h"

#include <exception>

#include "platform/log.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

namespace {
const QString kAlwaysClose = QStringLiteral("AlwaysUseDoubleEscExit");
const QString kNeverClose = QStringLiteral("DontUseDoubleEscExit");
const QString kYes = QStringLiteral("yes");
}  // namespace

TEscapeClose::TEscapeClose(const Clock& clock, TQVSettings& settings, Ask ask)
    : clock_(clock), settings_(settings), ask_(std::move(ask)) {}

// The limit is exclusive: a press 999 ms after the first still counts as the second, one at 1000
// ms does not.
bool TEscapeClose::TryingToClose() const { return armed_ && clock_.Now() - armed_at_ < kDoublePressTime; }

TEscapeOutcome TEscapeClose::Escape(bool masksPanelVisible) {
  if (masksPanelVisible) return TEscapeOutcome::eoMasksAreDone;
  if (TryingToClose()) {
    if (settings_.GetSetting(kAlwaysClose) == kYes) return TEscapeOutcome::eoClose;
    const TDoubleEscPressAnswer answer = ask_();
    const bool yes = answer.Answer == TDoubleEscPressAnswer::aYes;
    if (answer.NeverAskAgain) {
      try {
        settings_.SetSetting(yes ? kAlwaysClose : kNeverClose, kYes);
      } catch (const std::exception& error) {
        LogLine(error.what());  // the answer still counts for this press
      }
    }
    return yes ? TEscapeOutcome::eoClose : TEscapeOutcome::eoNothing;
  }
  // Also reached when an earlier press has expired, so a late second press arms again as a new
  // first one.
  if (settings_.GetSetting(kNeverClose) == kYes) return TEscapeOutcome::eoNothing;
  armed_ = true;
  armed_at_ = clock_.Now();
  return TEscapeOutcome::eoArmed;
}

}  // namespace quintaro
