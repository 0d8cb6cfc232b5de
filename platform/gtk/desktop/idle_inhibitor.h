#pragma once

#include "platform/idle_inhibition.h"

#include <cstdint>
#include <memory>

namespace platform::gtk {

// Keeps the desktop from going idle (blanking, locking the screen) while wanted, where the browser
// engine's own way of doing so finds no listener on the session bus (ChooseIdleInhibitionWay).
// The calls go one a second at most, whatever the page does with its video: a change wanted sooner
// is made when its second ends (IdleInhibitionRequests). Every call is answered through the main
// loop; an inhibition still held when the inhibitor goes is lifted then, whatever the pace (the call is written out before the destructor returns), and one granted after
// it has gone is lifted as its answer arrives.
class IdleInhibitor {
 public:
  // `engine`: where the pages' web processes send their own requests.
  explicit IdleInhibitor(EngineIdleRequests engine);
  ~IdleInhibitor();
  IdleInhibitor(const IdleInhibitor&) = delete;
  IdleInhibitor& operator=(const IdleInhibitor&) = delete;

  // Whether the desktop is to be kept awake; `x11Window` is the X11 id of the window it is kept
  // awake for, 0 when it has none.
  void KeepAwake(bool awake, std::uint32_t x11Window);

 private:
  struct Desktop;
  std::shared_ptr<Desktop> desktop_;
};

}  // namespace platform::gtk
