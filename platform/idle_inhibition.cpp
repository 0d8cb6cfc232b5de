#include "platform/idle_inhibition.h"

namespace platform {

bool PageVideoPlayback::Report(std::string_view message) {
  const auto space = message.rfind(' ');
  if (space == std::string_view::npos || space == 0) return false;
  const std::string_view frame = message.substr(0, space);
  const std::string_view state = message.substr(space + 1);
  if (state == "playing") {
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
  if (listeners.sessionManager) return IdleInhibitionWay::SessionManager;
  if (engine != EngineIdleRequests::ThroughTheScreenSaver && listeners.screenSaver) return IdleInhibitionWay::ScreenSaver;
  if (engine != EngineIdleRequests::ThroughThePortal && listeners.portal) return IdleInhibitionWay::Portal;
  return IdleInhibitionWay::None;
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Want(bool awake) {
  if (awake == wanted_) return Step::Nothing;
  wanted_ = awake;
  if (awake && state_ == State::Free) {
    state_ = State::Asking;
    return Step::Ask;
  }
  if (!awake && state_ == State::Held) {
    state_ = State::Free;
    return Step::Lift;
  }
  // While asking, the answer decides.
  return Step::Nothing;
}

IdleInhibitionRequests::Step IdleInhibitionRequests::Answered(bool granted) {
  if (state_ != State::Asking) return Step::Nothing;
  if (!granted) {
    // Not asked again until playback starts anew: a desktop that refused once refuses again.
    state_ = State::Free;
    return Step::Nothing;
  }
  if (wanted_) {
    state_ = State::Held;
    return Step::Nothing;
  }
  state_ = State::Free;
  return Step::Lift;
}

}  // namespace platform
