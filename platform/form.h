#pragma once

#include "platform/toolkit_types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A control of a form: a widget that the form owns; this is a non-owning handle to it.
class Control {
 public:
  explicit Control(NativeWidget* widget) : widget_(widget) {}

  bool Visible() const;
  void SetVisible(bool visible);
  // Whether the control is on the screen: visible, and every container above it too.
  bool IsShowing() const;
  // Takes the keyboard focus within its window and passes it on to the first control inside
  // that takes the focus (for a browser's host: into the page).
  void SetFocus();

  NativeWidget* Widget() const { return widget_; }

 protected:
  NativeWidget* widget_;
};

class Label : public Control {
 public:
  using Control::Control;
  std::string Caption() const;
  void SetCaption(std::string_view caption);
};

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

  // The window's own title (its task-bar text; the window has no system title bar).
  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // Runs OnShow, then puts the window on the screen.
  void Show();
  bool IsShowing() const;

  std::function<void()> OnShow;

  NativeWidget* Window() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
