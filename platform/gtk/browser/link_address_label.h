#pragma once

#include "platform/gtk/glib_handles.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace platform::gtk {

// The address of the link under the pointer, in a small label over the page's lower-left corner,
// or its lower-right one while the pointer is near the left; gone when the pointer leaves the link
// or the page. The label lies in an overlay around the web view and lets every click, wheel turn
// and key through to the page; screen readers read the same text as the label holds (a very long
// address cut as below). Its look is the style sheet's `.link-address`.
class LinkAddressLabel {
 public:
  // Wraps `webView`, which has no parent yet: Widget() takes its place in the host.
  explicit LinkAddressLabel(WebKitWebView* webView);
  // Lets go of the web view's signals, then destroys the overlay, and the web view inside it.
  ~LinkAddressLabel();
  LinkAddressLabel(const LinkAddressLabel&) = delete;
  LinkAddressLabel& operator=(const LinkAddressLabel&) = delete;

  GtkWidget* Widget() const { return overlay_.get(); }

 private:
  void Show(const char* address);
  void Hide();
  void FollowPointer(double x, double y);
  // The label's size in the page: its natural width, at most half the page's.
  GtkRequisition Size() const;
  bool PointerNearLeftCorner() const;
  void Place(GtkAllocation* allocation) const;

  WebKitWebView* webView_;
  GObjectPtr<GtkWidget> overlay_;
  GObjectPtr<GtkWidget> label_;
  bool pointerInside_ = false;
  double pointerX_ = 0;
  double pointerY_ = 0;
  bool atRight_ = false;
};

// The text a label shows for `address`: the address itself, or, when it is very long (a data:
// address carrying a whole file), its beginning and end around an ellipsis, so that laying out
// the text, and sending it to screen readers, stays cheap. The label shows no more than either end
// anyway.
std::string ShownLinkAddress(const char* address);

}  // namespace platform::gtk
