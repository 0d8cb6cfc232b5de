#pragma once

#include "platform/control.h"
#include "platform/popup_menu.h"
#include "platform/toolkit_types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2, wsFullScreen = 3 };
enum class TWindowEdge { Bottom, Right };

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

  // The state the window system reports: maximized and full screen both read wsMaximized.
  TWindowState WindowState() const;
  // Iconifies the window.
  void Minimize();

  // Hand the mouse button being pressed (or, outside a press, the left button) to the window
  // manager's interactive move or edge resize. Returns at once; the window manager ends the drag
  // when the button is released.
  void BeginMoveDrag();
  void BeginResizeDrag(TWindowEdge edge);

  std::function<void()> OnShow;
  // A close request of the window system (the window manager's close command or keys, a task
  // bar's close item): OnCloseQuery decides with CanClose, which starts true. Only when the
  // window may close does OnClose run and the window hide; a close request never destroys it.
  std::function<void(bool& CanClose)> OnCloseQuery;
  std::function<void()> OnClose;

  NativeWidget* Window() const;

 private:
  void CloseRequested();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
