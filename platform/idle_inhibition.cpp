/*
 * Works out whether the desktop should be kept awake, by which service, and when to ask or lift,
 * but makes none of the calls itself. IdleInhibitionRequests hands its caller a Step to carry out
 * and counts it as made on returning it, so a Step that is dropped leaves the state wrong. After
 * an Ask the state stays at Asking until Answered is called.
 */
#include "platform/idle_inhibition.h"

namespace platform {

bool PageVideoPlayback::Report(std::string_view message) {
  // Split at the last space, so a frame's name may itself hold spaces: "a b playing" is frame "a
  // b". A space at the very start would leave the name empty and is rejected.
  const auto space = message.rfind(' ');
  if (space == std::string_view::npos || space == 0) return false;
  const std::string_view frame = message.substr(0, space);
  const std::string_view state = message.substr(space + 1);
  if (state == "playing") {
    // A set: a frame that reports "playing" twice is still cleared by one "stopped".
    playingFrames_.emplace(frame);
  } else if (state == "stopped") {
    if (const auto found = playingFrames_.find(frame); found != playingFrames_.end()) playingFrames_.erase(found);
  } else {
    return false;
  }
  return true;
}

IdleInhibitionWay ChooseIdleInhibitionWay(EngineIdleRequests engine, const IdleListeners& listeners) {
  if (engine == EngineIdleRequests::ThroughThePortal && listeners.portal) return IdleInhibitionWay::None;
  if (engine == EngineIdleRequests::ThroughTheScreenSaver && listeners.screenSaver) return IdleInhibitionWay::None;
  // Reached only when the engine's own way has no listener. With ReachNoDesktop and both other
  // services listening, the screen saver is taken before the portal.
  if (listeners.sessionManager) return IdleInhibitionWay::SessionManager;
  if (engine != EngineIdleRequests::ThroughTheScreenSaver && listeners.screenSaver) return IdleInhibitionWay::ScreenSaver;
  if (engine != EngineIdleRequests::ThroughThePortal && listeners.portal) return IdleInhibitionWay::Portal;
  return IdleInhibitionWay::None;
}

bool KeepsTheScreenAwake(const VideoInView& video) {
  return video.pagePlaysVideo && video.windowShown && !video.windowMinimised;
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Wanted() const {
  if (state_ == State::Free && wanted_ && !refused_) return Step::Ask;
  if (state_ == State::Held && !wanted_) return Step::Lift;
  // While asking, the answer decides.
  return Step::Nothing;
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Next(Clock::time_point now) {
  const Step step = Wanted();
  if (step == Step::Nothing) return step;
  // An Ask at 0 s followed by a Lift wanted at 0.3 s gives Nothing here and leaves the state as it
  // is, so the Lift is still found at 1 s. After Release the pace no longer applies.
  if (!released_ && lastCall_ && now < *lastCall_ + kPace) return Step::Nothing;
  lastCall_ = now;
  state_ = step == Step::Ask ? State::Asking : State::Free;
  return step;
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Want(bool awake, Clock::time_point now) {
  if (released_) return Step::Nothing;
  if (awake != wanted_) {
    wanted_ = awake;
    // Only the end of the wish clears a refusal: repeating Want(true) does not ask again, while
    // Want(false) and then Want(true) does.
    if (!awake) refused_ = false;
  }
  return Next(now);
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Answered(bool granted, Clock::time_point now) {
  if (state_ != State::Asking) return Step::Nothing;
  if (!granted) {
    state_ = State::Free;
    // A refusal that arrives once the wish has ended is not kept, so the next wish may ask.
    refused_ = wanted_;
    return Step::Nothing;
  }
  state_ = State::Held;
  return Next(now);
}

std::optional<IdleInhibitionRequests::Clock::time_point> IdleInhibitionRequests::NextDue() const {
  if (released_ || Wanted() == Step::Nothing || !lastCall_) return std::nullopt;
  return *lastCall_ + kPace;
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Release() {
  released_ = true;
  wanted_ = false;
  // The time passed is a dummy, as `released_` switches the pace off. While still Asking this
  // returns Nothing; a later grant then makes Answered return Lift.
  return Next(Clock::time_point());
}

}  // namespace platform
