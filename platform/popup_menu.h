#pragma once

#include "platform/control.h"
#include "platform/toolkit_types.h"

#include <cstdint>

namespace platform {

// A key with its modifiers as menus show it: a Windows virtual-key number plus the modifier
// flags Shift 0x2000, Ctrl 0x4000, Alt 0x8000 (Alt+F4 is 0x8073).
using TShortCut = std::uint16_t;

// An item of a pop-up menu. Hidden items are left out of the menu. Choosing the item (with the
// pointer, the keyboard or an assistive tool's action) posts its command: OnClick runs after the
// menu has closed, from the window's own loop.
class MenuItem : public Control {
 public:
  using Control::Control;
  std::string Caption() const;
  // Shows the shortcut beside the caption. It is a label only: pressing the keys does nothing
  // through the menu.
  void SetShortCut(TShortCut shortCut);
};

enum TPopupAlignment { paLeft, paCenter };

// A pop-up menu of a form, opened at a point of the screen.
class PopupMenu {
 public:
  PopupMenu(NativeWidget* menu, NativeWidget* window) : menu_(menu), window_(window) {}

  // Where the menu stands against the point it is opened at: its left edge there, or centred.
  TPopupAlignment Alignment = paLeft;

  // Opens the menu at the screen point and returns once it has closed. The chosen item's handler,
  // if any, has not run yet: it runs afterwards, from the window's own loop. Timers and other
  // events go on while the menu is open.
  void Popup(int screenX, int screenY);
  bool IsOpen() const;

  NativeWidget* Widget() const { return menu_; }

 private:
  NativeWidget* menu_;
  NativeWidget* window_;
};

struct TPoint {
  int X = 0;
  int Y = 0;
};

// The mouse pointer's position in screen coordinates.
TPoint CursorPos();

}  // namespace platform
