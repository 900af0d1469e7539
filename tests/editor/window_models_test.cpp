#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "editor/window/information_line.h"
#include "editor/window/maximize_toggle.h"
#include "editor/window/small_forms_layout.h"
#include "manual_clock.h"

namespace quintaro {
namespace {

using namespace std::chrono_literals;

TEST(HudMath, DotsAndPlace) {
  struct Case {
    int value, min, max, dots;
  } cases[] = {
      {-100, -100, 100, 0},  // at the minimum: none
      {100, -100, 100, 20},  // at the maximum: twenty
      {0, -100, 100, 10},    {-95, -100, 100, 0},  // 0.5 rounds to even: none
      {-85, -100, 100, 2},   // 1.5 rounds to 2
      {-200, -100, 100, 0},  // below the range
      {5, 5, 5, 0},          // an empty range: no division
      {7, 5, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HudDotCount(c.value, c.min, c.max), c.dots) << c.value << " in " << c.min << ".." << c.max;
    EXPECT_EQ(HudDots(c.value, c.min, c.max), std::string(static_cast<std::size_t>(c.dots), '.'));
  }
  // Centred over the picture area right of the settings column, nine tenths down.
  EXPECT_EQ(HudPlace(TScreenDimensions::FromRect(0, 0, 1600, 900)), (THudPlace{839, 751}));
}

TEST(InputBoxMath, WidthFollowsALongMessage) {
  const std::pair<int, int> cases[] = {{150, 212}, {300, 320}, {0, 212}, {191, 212}, {192, 212}, {193, 213}};
  for (const auto& [message, width] : cases) EXPECT_EQ(InputBoxWidth(message), width) << message;
}

TEST(SecondMonitorMath, WhatTheSettingsDialogLeavesToDo) {
  using M = TSecondMonitorMode;
  using S = TSecondMonitorStep;
  struct Case {
    bool visible;
    M mode;
    int screens;
    S step;
  } cases[] = {
      {true, M::smmOff, 2, S::smsClose},          {true, M::smmShowPriorEffect, 2, S::smsNothing},
      {false, M::smmShowCurrentEffect, 2, S::smsShow}, {false, M::smmShowCurrentEffect, 1, S::smsNothing},
      {false, M::smmOff, 2, S::smsNothing},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondMonitorAfterSettings(c.visible, c.mode, c.screens), c.step);
}

TEST(MaximizeToggle, BetweenTheWorkAreaAndTheWholeMonitor) {
  const auto monitor = TScreenDimensions::FromRect(0, 0, 1920, 1080);
  const auto workArea = TScreenDimensions::FromRect(0, 0, 1920, 1040);
  const TMaximizeStep first = MaximizeToggle(workArea, monitor, workArea);
  EXPECT_EQ(first.geometry, monitor);
  EXPECT_EQ(first.stored, "1");
  const TMaximizeStep second = MaximizeToggle(first.geometry, monitor, workArea);
  EXPECT_EQ(second.geometry, workArea);
  EXPECT_EQ(second.stored, "");
  // A window of some other size takes the monitor too.
  EXPECT_EQ(MaximizeToggle(TScreenDimensions::FromRect(50, 50, 800, 600), monitor, workArea).stored, "1");
  // Where the window cannot place itself: full screen and back.
  EXPECT_TRUE(FullScreenToggle(false).fullScreen);
  EXPECT_EQ(FullScreenToggle(false).stored, "1");
  EXPECT_FALSE(FullScreenToggle(true).fullScreen);
  EXPECT_EQ(FullScreenToggle(true).stored, "");
}

TEST(InformationLine, RedThenWhiteThenGoneAndANewMessageStartsAgain) {
  testing_support::ManualClock clock;
  TInformationLine line(clock);
  EXPECT_FALSE(line.NextChange());
  line.Show("Exported 3 pictures");
  EXPECT_TRUE(line.Red());
  clock.Advance(299ms);
  line.Update();
  EXPECT_TRUE(line.Red());
  clock.Advance(1ms);
  line.Update();
  EXPECT_FALSE(line.Red());
  EXPECT_EQ(line.Text(), "Exported 3 pictures");

  // Ten seconds later a second message replaces the first, and its 20 s start again.
  clock.Advance(10s);
  line.Show("Template shared");
  EXPECT_TRUE(line.Red());
  EXPECT_EQ(line.Text(), "Template shared");
  clock.Advance(300ms);
  line.Update();
  EXPECT_FALSE(line.Red());
  EXPECT_EQ(*line.NextChange(), clock.Now() + 20s);
  clock.Advance(19999ms);
  line.Update();
  EXPECT_EQ(line.Text(), "Template shared");
  clock.Advance(1ms);
  line.Update();
  EXPECT_TRUE(line.Text().isEmpty());
  EXPECT_FALSE(line.NextChange());
}

}  // namespace
}  // namespace quintaro
