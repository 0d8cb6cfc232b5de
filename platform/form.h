#pragma once

#include "platform/control.h"
#include "platform/keyboard.h"
#include "platform/popup_menu.h"
#include "platform/toolkit_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2, wsFullScreen = 3 };
enum class TWindowEdge { Bottom, Right };

// How the window's corners are drawn, by the window manager's numbers for them.
using TCornerPreference = std::int32_t;
inline constexpr TCornerPreference cpDefault = 0;     // as the window manager likes: square here
inline constexpr TCornerPreference cpDoNotRound = 1;  // square
inline constexpr TCornerPreference cpRound = 2;       // rounded, 8 pixels
inline constexpr TCornerPreference cpRoundSmall = 3;  // rounded, 4 pixels

// A top-level window built from form data compiled into the executable (a GtkBuilder file),
// styled by a style sheet resource. Controls are found by their names.
class Form {
 public:
  Form(std::string_view formResource, std::string_view styleResource, std::string_view windowName);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Control FindControl(std::string_view name) const;
  Label FindLabel(std::string_view name) const;
  MenuItem FindMenuItem(std::string_view name) const;
  // A pop-up menu of the form data, opened over this window.
  PopupMenu FindMenu(std::string_view name) const;

  // The window's own title (its task-bar text; the window has no system title bar).
  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // Makes the window's system resources without showing it.
  void HandleNeeded();

  // Runs OnShow, then puts the window on the screen.
  void Show();
  bool IsShowing() const;

  // The window's size in pixels (outer size: the window has no frame).
  int Width() const;
  int Height() const;

  // The window's state as the program sees it: the state last asked for, until the window system
  // reports another one. Maximized and full screen are both reported as wsMaximized.
  TWindowState WindowState() const;
  // Asks the window system for a state: wsFullScreen covers the whole screen, wsMaximized the
  // work area, wsNormal restores the window's own size, wsMinimized iconifies it. On a window
  // that is on the screen the request returns once the window system has carried it out (at
  // most after two seconds); meanwhile only the window system's answers (sizes, states,
  // drawing) are handled: no handler of the program runs, and its timers' ticks, its browsers'
  // events and the user's input keep their turn until the call has returned. So after wsFullScreen the
  // state reads wsMaximized, and OnWindowStateChange has run, when the call returns. A request
  // the window system has not carried out within the limit leaves the state it shows (wsNormal
  // when a full-screen request went unanswered), and OnWindowStateChange runs once if that is
  // not the state asked for.
  void SetWindowState(TWindowState state);
  void Minimize();
  // Runs once each time the window system reports a state other than the one the program
  // asked for or last saw (full screen reached, maximized or minimized by the window manager,
  // restored), with the new state and the window's new size in place.
  std::function<void()> OnWindowStateChange;

  // The shape of the window's corners where the window system can shape windows; elsewhere
  // nothing changes. The shape follows the window's size.
  void SetCornerPreference(TCornerPreference preference);
  // The last preference asked for; cpDefault before any.
  TCornerPreference CornerPreference() const;

  // Keys going down while the window has the keyboard but the focus is not in a web page
  // (key preview: the window sees them before its focused control). Keys without a virtual-key
  // number, and Shift, Ctrl and Alt on their own, are not reported. The key goes on to the
  // control it was typed in.
  std::function<void(VirtualKey key)> OnKeyDown;

  // Hand the mouse button being pressed (or, outside a press, the left button) to the window
  // manager's interactive move or edge resize. Returns at once; the window manager ends the drag
  // when the button is released.
  void BeginMoveDrag();
  void BeginResizeDrag(TWindowEdge edge);

  std::function<void()> OnShow;
  // The window has become the active one (it has the keyboard focus of the desktop), also on
  // returning from one of the program's own dialogs.
  std::function<void()> OnActivate;
  // A close request of the window system (the window manager's close command or keys, a task
  // bar's close item): OnCloseQuery decides with CanClose, which starts true. Only when the
  // window may close does OnClose run and the window hide; a close request never destroys it.
  std::function<void(bool& CanClose)> OnCloseQuery;
  std::function<void()> OnClose;

  NativeWidget* Window() const;

  // Drops every handler of the window and of its controls, also those waiting for their turn: none
  // of them runs again. An owner whose handlers reach its other parts calls this first as it goes
  // away, since the window outlives them and could still run the handlers meanwhile. Also done as
  // the form itself goes.
  void ReleaseHandlers();

  // What the toolkit keeps for the form; only the platform layer knows it.
  struct Impl;

 private:
  void CloseRequested();
  void ConnectWindowState();
  void ConnectCorners();
  void ConnectKeyPreview();

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
