#pragma once

// Some waits of the program must not run its handlers: the window system's answer to a state
// request, the drawing of a notice before a pause, the pause before the window shows. The event
// loop still runs meanwhile (the window system's answers, drawing, the browser engine's own
// work), but whatever would run one of the program's handlers keeps its turn instead: it is
// queued, and once the last hold has ended the queue runs from the event loop, one handler per
// dispatch and in its order, so that a handler that opens a dialog lets the rest run inside the
// dialog's loop as they would have. Handlers delivered while older ones still wait queue behind
// them. Everything here belongs to the GUI thread.

#include <functional>
#include <memory>

namespace platform::gtk {

// Holds the program's handlers while it lives. Holds nest.
class HandlerHold {
 public:
  HandlerHold();
  ~HandlerHold();
  HandlerHold(const HandlerHold&) = delete;
  HandlerHold& operator=(const HandlerHold&) = delete;
};

bool HandlersHeld();

// The program's end. From EndHandlers on no handler of the program runs any more: those waiting
// for their turn are dropped, and so is whatever is delivered later. Once the program's event
// loop has returned, AllowHandlersAgain lets a new run of it start afresh.
void EndHandlers();
bool HandlersEnded();
void AllowHandlersAgain();

// What delivers handlers to the program (a timer, a browser, a window). A handler it delivers
// runs at once, or in its turn after a hold; one still waiting when its deliverer is destroyed,
// or when the program ends, never runs.
class HandlerDelivery {
 public:
  HandlerDelivery() = default;
  HandlerDelivery(const HandlerDelivery&) = delete;
  HandlerDelivery& operator=(const HandlerDelivery&) = delete;

  void Deliver(std::function<void()> handler);
  // What it delivered and still waits for its turn will not run.
  void DropWaiting() { alive_ = std::make_shared<const char>(); }

 private:
  std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

}  // namespace platform::gtk
