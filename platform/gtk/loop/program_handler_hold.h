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

// The program's end (TerminateApplication): none of its handlers runs any more, those waiting
// and the window system's events that would run one included; the events are dropped, not held.
// Once the program's event loop has returned, AllowProgramHandlersAgain lets a new run of it (the
// tests run the program more than once) start afresh.
void EndProgramHandlers();
void AllowProgramHandlersAgain();

}  // namespace platform::gtk
