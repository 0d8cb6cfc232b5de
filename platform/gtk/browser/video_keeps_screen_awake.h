#pragma once

#include "platform/gtk/desktop/idle_inhibitor.h"
#include "platform/gtk/glib_handles.h"
#include "platform/idle_inhibition.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace platform::gtk {

// Keeps the screen awake while a web view's page plays a video with its sound, in any of its
// frames, where the engine's own way of doing so finds no listener (IdleInhibitor). The rule is
// the engine's, so that both ways behave alike: a <video> with a sound track, playing (not paused,
// not ended, not waiting for data) with a volume above 0, muted or not, and not looping (a
// looping video is a page's decoration more often than something watched). The page's frames
// tell through a script of the program's own world, which the page cannot reach; the desktop may
// blank again once playback stops, the page goes, or the view goes. Needs a user content manager
// of the view's own.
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

  WebKitWebView* webView_;  // the view owns this
  GObjectPtr<WebKitUserContentManager> content_;
  PageVideoPlayback playback_;
  // Made when a video first plays: a page without one never reaches the desktop.
  std::unique_ptr<IdleInhibitor> inhibitor_;
};

}  // namespace platform::gtk
