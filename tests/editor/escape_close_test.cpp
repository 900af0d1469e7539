/*
 * Drives TEscapeClose with scripted Esc presses on a manual clock, with a lambda giving the answer
 * to its question. Each row of the table holds the starting settings, the answer and the presses;
 * the loop replays them and compares the outcomes, the number of questions and the settings left
 * behind. The second test pins the limit of the waiting time through TryingToClose, without a
 * second press.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "editor/session/escape_close.h"
#include "manual_clock.h"
#include "services/settings/qv_settings.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;
using E = TEscapeOutcome;

struct Press {
  std::chrono::milliseconds after;  // since the press before
  bool masksPanel = false;
};

struct Case {
  const char* name;
  QString always, never;
  TDoubleEscPressAnswer answer;
  std::vector<Press> presses;
  std::vector<E> outcomes;
  // How often the answer lambda ran in the whole case; 0 means the outcome was reached without
  // asking.
  int questions;
  QString alwaysAfter, neverAfter;
};

TEST(EscapeClose, DoublePressTable) {
  const TDoubleEscPressAnswer yes{TDoubleEscPressAnswer::aYes, false};
  const TDoubleEscPressAnswer no{TDoubleEscPressAnswer::aNo, false};
  const TDoubleEscPressAnswer yesForever{TDoubleEscPressAnswer::aYes, true};
  const TDoubleEscPressAnswer noForever{TDoubleEscPressAnswer::aNo, true};
  const QString y = QStringLiteral("yes");
  const Case cases[] = {
      {"asks on the second press", {}, {}, yes, {{0ms}, {999ms}}, {E::eoArmed, E::eoClose}, 1, {}, {}},
      {"a second too late arms again", {}, {}, yes, {{0ms}, {1000ms}}, {E::eoArmed, E::eoArmed}, 0, {}, {}},
      {"each press restarts the second", {}, {}, yes, {{0ms}, {1000ms}, {500ms}},
       {E::eoArmed, E::eoArmed, E::eoClose}, 1, {}, {}},
      {"always closes without a question", y, {}, no, {{0ms}, {500ms}}, {E::eoArmed, E::eoClose}, 0, y, {}},
      {"no keeps the window", {}, {}, no, {{0ms}, {10ms}}, {E::eoArmed, E::eoNothing}, 1, {}, {}},
      {"yes for ever", {}, {}, yesForever, {{0ms}, {10ms}}, {E::eoArmed, E::eoClose}, 1, y, {}},
      {"no for ever: Esc never closes again", {}, {}, noForever, {{0ms}, {10ms}, {2000ms}, {10ms}, {10ms}},
       {E::eoArmed, E::eoNothing, E::eoNothing, E::eoNothing, E::eoNothing}, 1, {}, y},
      {"the masks panel only ends mask editing", {}, {}, yes, {{0ms, true}, {10ms, true}, {10ms}, {10ms}},
       {E::eoMasksAreDone, E::eoMasksAreDone, E::eoArmed, E::eoClose}, 1, {}, {}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since the "for ever" cases write settings that would decide the
    // next one. The home is declared first and so outlives the settings.
    testing_support::TempHome home;
    TQVSettings settings;
    // An empty string in the table leaves the setting unwritten, rather than writing it as empty.
    if (!c.always.isEmpty()) settings.SetSetting(QStringLiteral("AlwaysUseDoubleEscExit"), c.always);
    if (!c.never.isEmpty()) settings.SetSetting(QStringLiteral("DontUseDoubleEscExit"), c.never);
    testing_support::ManualClock clock;
    int questions = 0;
    TEscapeClose escape(clock, settings, [&] {
      ++questions;
      return c.answer;
    });
    std::vector<E> outcomes;
    for (const Press& press : c.presses) {
      // The clock moves before the press: {0ms}, {1000ms}, {500ms} press at 0, 1000 and 1500 ms.
      // The third closes because only 500 ms separate it from the second.
      clock.Advance(press.after);
      outcomes.push_back(escape.Escape(press.masksPanel));
    }
    EXPECT_EQ(outcomes, c.outcomes) << c.name;
    EXPECT_EQ(questions, c.questions) << c.name;
    EXPECT_EQ(settings.GetSetting(QStringLiteral("AlwaysUseDoubleEscExit")), c.alwaysAfter) << c.name;
    EXPECT_EQ(settings.GetSetting(QStringLiteral("DontUseDoubleEscExit")), c.neverAfter) << c.name;
  }
}

TEST(EscapeClose, TryingToCloseLastsOneSecond) {
  testing_support::TempHome home;
  TQVSettings settings;
  testing_support::ManualClock clock;
  TEscapeClose escape(clock, settings, [] { return TDoubleEscPressAnswer{}; });
  EXPECT_FALSE(escape.TryingToClose());
  escape.Escape(false);
  // The limit itself is outside: 999 ms after the press still counts, 1000 ms does not, as in the
  // first two rows of the table.
  clock.Advance(999ms);
  EXPECT_TRUE(escape.TryingToClose());
  clock.Advance(1ms);
  EXPECT_FALSE(escape.TryingToClose());
}

}  // namespace
}  // namespace quintaro
