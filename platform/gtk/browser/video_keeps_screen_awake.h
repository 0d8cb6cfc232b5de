#pragma once

#include "platform/gtk/desktop/idle_inhibitor.h"
#include "platform/gtk/glib_handles.h"
#include "platform/idle_inhibition.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace platform::gtk {

// Keeps the screen awake while the user watches a video of a web view's page, in any of its frames,
// where the engine's own way of doing so finds no listener (IdleInhibitor): a <video> with a sound
// track, playing (not paused, not ended, not waiting for data), heard (not muted, its volume above
// 0), seen (at least 50 CSS pixels each way inside its frame's view), not looping (a looping video
// is a page's decoration more often than something watched), in a window that is shown and not
// minimised. The page's frames tell through a script of the program's own world, which the page
// cannot reach; the desktop may blank again once any of that ends (within a second: calls to the
// desktop are paced to one a second), the page goes, or the view goes. Needs a user content
// manager of the view's own.
class VideoKeepsScreenAwake {
 public:
  explicit VideoKeepsScreenAwake(WebKitWebView* webView);
  ~VideoKeepsScreenAwake();
  VideoKeepsScreenAwake(const VideoKeepsScreenAwake&) = delete;
  VideoKeepsScreenAwake& operator=(const VideoKeepsScreenAwake&) = delete;

  // The page plays a video with its sound, as its frames last said.
  bool PagePlaysVideo() const { return playback_.PlaysVideo(); }

 private:
  void Changed();
  // Follows the window the view is in, for its minimised state.
  void WatchTheWindow();

  WebKitWebView* webView_;  // the view owns this
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<GtkWidget> window_;
  PageVideoPlayback playback_;
  // Made when a video first plays: a page without one never reaches the desktop.
  std::unique_ptr<IdleInhibitor> inhibitor_;
};

}  // namespace platform::gtk
