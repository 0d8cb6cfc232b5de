#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace platform {

// Whether a page plays a video with its sound, from what each of its frames reports: a frame
// says "<frame> playing" when one of its videos starts to play so, and "<frame> stopped" when the
// last of them stops (paused, ended, silenced, or the frame going away).
class PageVideoPlayback {
 public:
  // Takes one report; false, changing nothing, for a message that is none.
  bool Report(std::string_view message);
  // The page was replaced, or its process ended: none of its frames plays any more.
  void PageGone() { playingFrames_.clear(); }
  bool PlaysVideo() const { return !playingFrames_.empty(); }

 private:
  std::set<std::string, std::less<>> playingFrames_;
};

// Who listens on the session bus for requests to keep the desktop from going idle.
struct IdleListeners {
  bool screenSaver = false;     // org.freedesktop.ScreenSaver has an owner
  bool sessionManager = false;  // org.gnome.SessionManager has an owner
  bool portal = false;          // the desktop portal answers for its Inhibit interface
};

// How the program keeps the desktop from going idle while a page plays a video. The engine asks
// for it itself, from the page's web process: through the desktop portal when the process runs in
// the engine's sandbox (it reaches nothing else of the bus), else through
// org.freedesktop.ScreenSaver — unless the program has given the engine's processes a bus of its
// own, where nobody listens. Where the engine's way has a listener the program adds nothing;
// elsewhere it asks the GNOME session manager, or else one of the two the engine does not use.
enum class EngineIdleRequests { ThroughThePortal, ThroughTheScreenSaver, ReachNoDesktop };
enum class IdleInhibitionWay { None, SessionManager, ScreenSaver, Portal };
IdleInhibitionWay ChooseIdleInhibitionWay(EngineIdleRequests engine, const IdleListeners& listeners);

// Whether the screen is kept awake for what the page plays: a video that the user can see and
// hear (PageVideoPlayback), in a window that is shown and not minimised.
struct VideoInView {
  bool pagePlaysVideo = false;
  bool windowShown = false;
  bool windowMinimised = false;
};
bool KeepsTheScreenAwake(const VideoInView& video);

// The requests to the desktop that keep it awake, against what is wanted. Asking and lifting are
// answered later; an inhibition granted after it stopped being wanted is lifted as soon as it may.
// The calls are paced: one a second at most (kPace), whatever a page does with its video; a step
// held back for that is taken by Due once NextDue has come, so that the desktop is let go at most
// a second after the video stops being watched.
class IdleInhibitionRequests {
 public:
  enum class Step { Nothing, Ask, Lift };
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kPace = std::chrono::seconds(1);

  // Whether the desktop is to be kept awake now.
  Step Want(bool awake, Clock::time_point now);
  // The answer to the last Ask.
  Step Answered(bool granted, Clock::time_point now);
  // The step held back for the pace, once its time has come.
  Step Due(Clock::time_point now) { return Next(now); }
  // When a step held back for the pace is due; none when nothing waits.
  std::optional<Clock::time_point> NextDue() const;
  // The desktop is let go for good, at once (its keeper goes): an inhibition held is lifted now,
  // one still being asked for as its answer arrives.
  Step Release();
  bool Held() const { return state_ == State::Held; }

 private:
  enum class State { Free, Asking, Held };
  // The call that brings the desktop to what is wanted, if any.
  Step Wanted() const;
  Step Next(Clock::time_point now);

  State state_ = State::Free;
  bool wanted_ = false;
  // Refused while wanted: not asked again until wanted anew (a desktop that refused once refuses
  // again).
  bool refused_ = false;
  bool released_ = false;
  std::optional<Clock::time_point> lastCall_;
};

}  // namespace platform
