#include "platform/idle_inhibition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::IdleInhibitionRequests;
using Step = IdleInhibitionRequests::Step;

// One thing happening to the requests: playback starting or stopping, or the desktop answering.
struct Event {
  enum Kind { Plays, Stops, Granted, Refused } kind;
};
constexpr Event kPlays{Event::Plays}, kStops{Event::Stops}, kGranted{Event::Granted}, kRefused{Event::Refused};

struct RequestCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Step> steps;  // what the program does after each event
  bool heldAtEnd;
};

void PrintTo(const RequestCase& requests, std::ostream* out) { *out << requests.name; }

class IdleInhibitionRequestsTest : public testing::TestWithParam<RequestCase> {};

TEST_P(IdleInhibitionRequestsTest, AskAndLiftSoThatTheDesktopIsHeldExactlyWhilePlaybackGoesOn) {
  const RequestCase& requestCase = GetParam();
  IdleInhibitionRequests requests;
  std::vector<Step> steps;
  for (const Event& event : requestCase.events) {
    switch (event.kind) {
      case Event::Plays:
        steps.push_back(requests.Want(true));
        break;
      case Event::Stops:
        steps.push_back(requests.Want(false));
        break;
      case Event::Granted:
        steps.push_back(requests.Answered(true));
        break;
      case Event::Refused:
        steps.push_back(requests.Answered(false));
        break;
    }
  }
  EXPECT_EQ(steps, requestCase.steps);
  EXPECT_EQ(requests.Held(), requestCase.heldAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, IdleInhibitionRequestsTest,
    testing::Values(
        RequestCase{"PlaysThenStops", {kPlays, kGranted, kStops}, {Step::Ask, Step::Nothing, Step::Lift}, false},
        // The answer comes after playback stopped: the inhibition it grants goes at once.
        RequestCase{"StopsBeforeTheAnswer", {kPlays, kStops, kGranted}, {Step::Ask, Step::Nothing, Step::Lift}, false},
        // Stopped and started again while the desktop was answering: one inhibition, kept.
        RequestCase{"StopsAndPlaysAgainBeforeTheAnswer",
                    {kPlays, kStops, kPlays, kGranted},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing},
                    true},
        // Reports of more frames that play change nothing while one inhibition is held or asked for.
        RequestCase{"PlaysTwice",
                    {kPlays, kPlays, kGranted, kPlays},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing},
                    true},
        // A refusal is not asked again at once; the next playback asks anew.
        RequestCase{"RefusedThenPlaysAnew",
                    {kPlays, kRefused, kPlays, kStops, kPlays, kGranted},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing, Step::Ask, Step::Nothing},
                    true},
        RequestCase{"RefusedAfterPlaybackStopped",
                    {kPlays, kStops, kRefused},
                    {Step::Ask, Step::Nothing, Step::Nothing},
                    false},
        RequestCase{"StopsWithoutHavingPlayed", {kStops}, {Step::Nothing}, false},
        // Each playback its own inhibition, the last one lifted before the next is asked for.
        RequestCase{"PlaysTwoTimes",
                    {kPlays, kGranted, kStops, kPlays, kGranted, kStops},
                    {Step::Ask, Step::Nothing, Step::Lift, Step::Ask, Step::Nothing, Step::Lift},
                    false}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

struct WayCase {
  const char* name;
  platform::EngineIdleRequests engine;
  platform::IdleListeners listeners;
  platform::IdleInhibitionWay way;
};

void PrintTo(const WayCase& wayCase, std::ostream* out) { *out << wayCase.name; }

class IdleInhibitionWayTest : public testing::TestWithParam<WayCase> {};

TEST_P(IdleInhibitionWayTest, TheProgramAsksWhereTheEnginesWayFindsNoListener) {
  const WayCase& wayCase = GetParam();
  EXPECT_EQ(platform::ChooseIdleInhibitionWay(wayCase.engine, wayCase.listeners), wayCase.way);
}

using Way = platform::IdleInhibitionWay;
constexpr auto kSandboxed = platform::EngineIdleRequests::ThroughThePortal;
constexpr auto kUnsandboxed = platform::EngineIdleRequests::ThroughTheScreenSaver;
// The program has given the engine's processes a bus of its own.
constexpr auto kOnTheProgramsBus = platform::EngineIdleRequests::ReachNoDesktop;

INSTANTIATE_TEST_SUITE_P(
    Desktops, IdleInhibitionWayTest,
    testing::Values(
        // GNOME, KDE and most desktops of today: the engine's portal listens.
        WayCase{
            "PortalForTheEngine", kSandboxed, {.screenSaver = true, .sessionManager = true, .portal = true}, Way::None},
        WayCase{"SessionManagerWithoutPortal",
                kSandboxed,
                {.screenSaver = true, .sessionManager = true},
                Way::SessionManager},
        WayCase{"ScreenSaverWithoutPortal", kSandboxed, {.screenSaver = true}, Way::ScreenSaver},
        WayCase{"NobodyForTheSandboxedEngine", kSandboxed, {}, Way::None},
        WayCase{"ScreenSaverForTheEngine",
                kUnsandboxed,
                {.screenSaver = true, .sessionManager = true, .portal = true},
                Way::None},
        WayCase{"SessionManagerWithoutScreenSaver",
                kUnsandboxed,
                {.sessionManager = true, .portal = true},
                Way::SessionManager},
        WayCase{"PortalWithoutScreenSaver", kUnsandboxed, {.portal = true}, Way::Portal},
        WayCase{"NobodyForTheEngine", kUnsandboxed, {}, Way::None},
        WayCase{"SessionManagerForTheEngineOnTheProgramsBus",
                kOnTheProgramsBus,
                {.screenSaver = true, .sessionManager = true, .portal = true},
                Way::SessionManager},
        WayCase{"ScreenSaverForTheEngineOnTheProgramsBus",
                kOnTheProgramsBus,
                {.screenSaver = true, .portal = true},
                Way::ScreenSaver},
        WayCase{"PortalForTheEngineOnTheProgramsBus", kOnTheProgramsBus, {.portal = true}, Way::Portal},
        WayCase{"NobodyForTheEngineOnTheProgramsBus", kOnTheProgramsBus, {}, Way::None}),
    [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

TEST(PageVideoPlaybackTest, PlaysWhileAnyFramePlays) {
  platform::PageVideoPlayback playback;
  EXPECT_TRUE(playback.Report("top playing"));
  EXPECT_TRUE(playback.Report("inner playing"));
  EXPECT_TRUE(playback.Report("top stopped"));
  EXPECT_TRUE(playback.PlaysVideo()) << "the inner frame still plays";
  EXPECT_TRUE(playback.Report("inner stopped"));
  EXPECT_FALSE(playback.PlaysVideo());
  // A frame that stops without having played, or says so twice, changes nothing.
  EXPECT_TRUE(playback.Report("other stopped"));
  EXPECT_FALSE(playback.PlaysVideo());
}

TEST(PageVideoPlaybackTest, APageGoneTakesItsFramesPlaybackAlong) {
  platform::PageVideoPlayback playback;
  playback.Report("top playing");
  playback.Report("inner playing");
  playback.PageGone();
  EXPECT_FALSE(playback.PlaysVideo());
}

TEST(PageVideoPlaybackTest, WhatIsNoReportChangesNothing) {
  platform::PageVideoPlayback playback;
  playback.Report("top playing");
  for (const char* message : {"", "playing", " playing", "top", "top paused", "top stopped "})
    EXPECT_FALSE(playback.Report(message)) << '"' << message << '"';
  EXPECT_TRUE(playback.PlaysVideo());
}

}  // namespace
