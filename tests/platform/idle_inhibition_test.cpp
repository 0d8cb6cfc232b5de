#include "platform/idle_inhibition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::IdleInhibitionRequests;
using Step = IdleInhibitionRequests::Step;
using std::chrono::milliseconds;

// One thing happening to the requests, at its time: playback being watched or not any more, the
// desktop answering, or the time coming that the requests named for a step held back.
struct Event {
  enum Kind { Plays, Stops, Granted, Refused, Due } kind;
  milliseconds at;
};
// Events a second or more apart, where the pace holds nothing back.
Event Plays(int second) { return {Event::Plays, milliseconds(second * 1000)}; }
Event Stops(int second) { return {Event::Stops, milliseconds(second * 1000)}; }
Event Granted(int second) { return {Event::Granted, milliseconds(second * 1000)}; }
Event Refused(int second) { return {Event::Refused, milliseconds(second * 1000)}; }

struct RequestCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Step> steps;  // what the program does after each event
  bool heldAtEnd;
  std::optional<milliseconds> dueAtEnd = std::nullopt;  // when a step held back is due at the end
};

void PrintTo(const RequestCase& requests, std::ostream* out) { *out << requests.name; }

class IdleInhibitionRequestsTest : public testing::TestWithParam<RequestCase> {};

TEST_P(IdleInhibitionRequestsTest, AskAndLiftSoThatTheDesktopIsHeldWhilePlaybackGoesOnAtAPaceOfOneCallASecond) {
  const RequestCase& requestCase = GetParam();
  const IdleInhibitionRequests::Clock::time_point start{std::chrono::hours(1)};
  IdleInhibitionRequests requests;
  std::vector<Step> steps;
  for (const Event& event : requestCase.events) {
    const auto now = start + event.at;
    switch (event.kind) {
      case Event::Plays:
        steps.push_back(requests.Want(true, now));
        break;
      case Event::Stops:
        steps.push_back(requests.Want(false, now));
        break;
      case Event::Granted:
        steps.push_back(requests.Answered(true, now));
        break;
      case Event::Refused:
        steps.push_back(requests.Answered(false, now));
        break;
      case Event::Due:
        steps.push_back(requests.Due(now));
        break;
    }
  }
  EXPECT_EQ(steps, requestCase.steps);
  EXPECT_EQ(requests.Held(), requestCase.heldAtEnd);
  const auto due = requests.NextDue();
  EXPECT_EQ(due ? std::optional(std::chrono::duration_cast<milliseconds>(*due - start)) : std::nullopt,
            requestCase.dueAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, IdleInhibitionRequestsTest,
    testing::Values(
        RequestCase{"PlaysThenStops", {Plays(0), Granted(1), Stops(2)}, {Step::Ask, Step::Nothing, Step::Lift}, false},
        // The answer comes after playback stopped: the inhibition it grants goes at once.
        RequestCase{"StopsBeforeTheAnswer",
                    {Plays(0), Stops(1), Granted(2)},
                    {Step::Ask, Step::Nothing, Step::Lift},
                    false},
        // Stopped and started again while the desktop was answering: one inhibition, kept.
        RequestCase{"StopsAndPlaysAgainBeforeTheAnswer",
                    {Plays(0), Stops(1), Plays(2), Granted(3)},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing},
                    true},
        // Reports of more frames that play change nothing while one inhibition is held or asked for.
        RequestCase{"PlaysTwice",
                    {Plays(0), Plays(1), Granted(2), Plays(3)},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing},
                    true},
        // A refusal is not asked again at once; the next playback asks anew.
        RequestCase{"RefusedThenPlaysAnew",
                    {Plays(0), Refused(1), Plays(2), Stops(3), Plays(4), Granted(5)},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing, Step::Ask, Step::Nothing},
                    true},
        RequestCase{"RefusedAfterPlaybackStopped",
                    {Plays(0), Stops(1), Refused(2)},
                    {Step::Ask, Step::Nothing, Step::Nothing},
                    false},
        RequestCase{"StopsWithoutHavingPlayed", {Stops(0)}, {Step::Nothing}, false},
        // Each playback its own inhibition, the last one lifted before the next is asked for.
        RequestCase{"PlaysTwoTimes",
                    {Plays(0), Granted(1), Stops(2), Plays(3), Granted(4), Stops(5)},
                    {Step::Ask, Step::Nothing, Step::Lift, Step::Ask, Step::Nothing, Step::Lift},
                    false},
        // A page that pauses and plays its video every 20 ms: the desktop hears of it once a
        // second, and is let go a second after the last call at most.
        RequestCase{"TogglesFasterThanThePace",
                    {{Event::Plays, milliseconds(0)},
                     {Event::Granted, milliseconds(5)},
                     {Event::Stops, milliseconds(20)},
                     {Event::Plays, milliseconds(40)},
                     {Event::Stops, milliseconds(60)},
                     {Event::Due, milliseconds(999)},
                     {Event::Due, milliseconds(1000)},
                     {Event::Plays, milliseconds(1020)},
                     {Event::Stops, milliseconds(1040)},
                     {Event::Plays, milliseconds(1060)},
                     {Event::Due, milliseconds(2000)},
                     {Event::Granted, milliseconds(2005)}},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing, Step::Nothing, Step::Nothing, Step::Lift,
                     Step::Nothing, Step::Nothing, Step::Nothing, Step::Ask, Step::Nothing},
                    true},
        // Stopped within a second of being asked for: the lift waits for the second to end.
        RequestCase{"StopsSoonAfterTheAsk",
                    {{Event::Plays, milliseconds(0)},
                     {Event::Granted, milliseconds(100)},
                     {Event::Stops, milliseconds(300)}},
                    {Step::Ask, Step::Nothing, Step::Nothing},
                    true,
                    milliseconds(1000)},
        // Granted after playback stopped, within the second: lifted when the second ends.
        RequestCase{"GrantedLateWithinTheSecond",
                    {{Event::Plays, milliseconds(0)},
                     {Event::Stops, milliseconds(100)},
                     {Event::Granted, milliseconds(200)},
                     {Event::Due, milliseconds(1000)}},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Lift},
                    false},
        // Played again before the held-back lift was due: nothing to do, nothing due.
        RequestCase{"PlaysAgainBeforeTheLiftIsDue",
                    {{Event::Plays, milliseconds(0)},
                     {Event::Granted, milliseconds(100)},
                     {Event::Stops, milliseconds(300)},
                     {Event::Plays, milliseconds(600)}},
                    {Step::Ask, Step::Nothing, Step::Nothing, Step::Nothing},
                    true},
        // Asked for again within a second of a lift: the ask waits for the second to end.
        RequestCase{"PlaysSoonAfterTheLift",
                    {Plays(0), Granted(1), {Event::Stops, milliseconds(2000)}, {Event::Plays, milliseconds(2500)}},
                    {Step::Ask, Step::Nothing, Step::Lift, Step::Nothing},
                    false,
                    milliseconds(3000)}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The keeper goes (the page's view, the program): what it holds is lifted at once, whatever the
// pace, and nothing is asked any more.
TEST(IdleInhibitionReleaseTest, LiftsAtOnceAndAsksNoMore) {
  const IdleInhibitionRequests::Clock::time_point now{std::chrono::hours(1)};
  IdleInhibitionRequests held;
  EXPECT_EQ(held.Want(true, now), Step::Ask);
  EXPECT_EQ(held.Answered(true, now), Step::Nothing);
  EXPECT_EQ(held.Release(), Step::Lift);
  EXPECT_EQ(held.Want(true, now + std::chrono::hours(1)), Step::Nothing);
  EXPECT_FALSE(held.NextDue());

  IdleInhibitionRequests asking;
  EXPECT_EQ(asking.Want(true, now), Step::Ask);
  EXPECT_EQ(asking.Release(), Step::Nothing);
  EXPECT_EQ(asking.Answered(true, now), Step::Lift) << "granted after the keeper went";
  EXPECT_FALSE(asking.Held());
}

struct InViewCase {
  const char* name;
  platform::VideoInView video;
  bool awake;
};

void PrintTo(const InViewCase& inView, std::ostream* out) { *out << inView.name; }

class VideoInViewTest : public testing::TestWithParam<InViewCase> {};

TEST_P(VideoInViewTest, TheScreenStaysAwakeOnlyForAVideoInAWindowOnTheScreen) {
  EXPECT_EQ(platform::KeepsTheScreenAwake(GetParam().video), GetParam().awake);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, VideoInViewTest,
    testing::Values(
        InViewCase{"Shown", {.pagePlaysVideo = true, .windowShown = true}, true},
        InViewCase{"NothingPlays", {.windowShown = true}, false},
        InViewCase{"WindowHidden", {.pagePlaysVideo = true}, false},
        InViewCase{"WindowMinimised", {.pagePlaysVideo = true, .windowShown = true, .windowMinimised = true}, false}),
    [](const testing::TestParamInfo<InViewCase>& info) { return std::string(info.param.name); });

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
