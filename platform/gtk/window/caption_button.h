#pragma once

namespace platform::gtk {

// Makes the type of the caption buttons known to the form data: "QuelvoCaptionButton", a box with
// a window of its own for the mouse, shown to assistive tools as a push button whose "click"
// action runs the control's click handler from the window's own loop.
void RegisterCaptionButton();

}  // namespace platform::gtk
