#pragma once

#include "platform/toolkit_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A 24-bit colour as $00BBGGRR: red in the low byte, blue in the high one.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The colour of an RGB triple.
constexpr TColor RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor(red) | TColor(green) << 8 | TColor(blue) << 16;
}

// Mouse cursors shown over a control.
enum TCursor : int { crDefault = 0, crSizeNS = -7, crSizeWE = -9, crHelp = -20 };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// A control of a form: a widget that the form owns; this is a non-owning handle to it. Event
// handlers given to a control live as long as the control itself.
class Control {
 public:
  explicit Control(NativeWidget* widget) : widget_(widget) {}

  bool Visible() const;
  void SetVisible(bool visible);
  // Whether the control is on the screen: visible, and every container above it too.
  bool IsShowing() const;

  // Position and size in the parent, for a control kept at fixed distances from its parent's
  // edges: Top is its distance from the parent's top edge. Setting either keeps the other
  // (moving the control keeps its height), and the distances then stay as the parent is
  // resized. A window resize that layout has not reached yet counts already.
  int Top() const;
  void SetTop(int top);
  int Height() const;
  void SetHeight(int height);

  // The background colour the control paints; set by SetColor, else the style sheet's.
  TColor Color() const;
  void SetColor(TColor color);

  TCursor Cursor() const;
  void SetCursor(TCursor cursor);

  // The hint shown when the mouse rests on the control; it is also the control's accessible name.
  std::string Hint() const;
  void SetHint(std::string_view hint);

  // Takes the keyboard focus within its window and passes it on to the first control inside
  // that takes the focus (for a browser's host: into the page).
  void SetFocus();

  // Events. A click is a left press and release over the control; a left press that hands the
  // mouse to the window manager (moving or resizing the window) makes no click. An assistive
  // tool's click action (the caption buttons offer one) posts the click: the handler runs from the
  // window's own loop once the tool's call has been answered.
  void SetOnClick(std::function<void()> handler);
  void SetOnMouseDown(std::function<void(TMouseButton)> handler);
  void SetOnMouseMove(std::function<void()> handler);
  void SetOnMouseEnter(std::function<void()> handler);
  void SetOnMouseLeave(std::function<void()> handler);

  NativeWidget* Widget() const { return widget_; }

 protected:
  NativeWidget* widget_;
};

// A text control. Its widget is the text itself or a box holding it.
class Label : public Control {
 public:
  using Control::Control;
  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // The face and size (in points, turned into pixels with the screen's resolution) of the text.
  void SetFont(std::string_view face, int points);
};

}  // namespace platform
