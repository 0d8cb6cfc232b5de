#pragma once

#include "platform/gtk/loop/handler_hold.h"

namespace platform::gtk {

// Holds every way in to the program's handlers while it lives: the queued handlers of
// HandlerHold, and the window system's events that would run one — the user's keys, clicks,
// pointer moves and scrolls, drags, close requests and a window's activation. The window system's
// other events (sizes, states, drawing, mapping) are handled as they come. The held events go back
// to the window system's queue when the last hold ends, ahead of what arrived meanwhile and in
// their order, so that the program sees them after the hold, from the event loop.
class ProgramHandlerHold {
 public:
  ProgramHandlerHold();
  ~ProgramHandlerHold();
  ProgramHandlerHold(const ProgramHandlerHold&) = delete;
  ProgramHandlerHold& operator=(const ProgramHandlerHold&) = delete;

 private:
  HandlerHold handlers_;
};

}  // namespace platform::gtk
