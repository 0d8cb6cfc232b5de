#include "platform/gtk/browser/video_keeps_screen_awake.h"

#include "platform/gtk/desktop/desktop_bus.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>

namespace platform::gtk {
namespace {

constexpr char kProgramsScriptWorld[] = "quelvo-player";
constexpr char kMessages[] = "quelvoVideo";

// Each frame reports "<frame> playing" when one of its videos starts to play so that the user sees
// and hears it, and "<frame> stopped" when the last one stops or the frame goes. Heard: not muted,
// its volume above 0, with a sound track. Seen: the part of it inside its frame's view at least
// 50 CSS pixels wide and high (not a speck, not hidden, not placed or scrolled out of view, not in
// a frame too small to show it). The media events do not bubble but pass the document on their way
// down; once seen, a video is heard from itself too, so that its pause on leaving the document
// counts. A change with no event of its own (the loop attribute set, the video resized, moved or
// scrolled) counts at the video's next time update, a quarter of a second later at most.
constexpr char kFrameScript[] = R"((() => {
  const frame = Math.random().toString(36).slice(2) + Math.random().toString(36).slice(2);
  const types = ['play', 'playing', 'pause', 'ended', 'volumechange', 'emptied', 'waiting', 'loadedmetadata',
                 'timeupdate'];
  const watched = new WeakSet();
  const playing = new Set();
  let reported = false;
  const minimumSide = 50;
  const seen = video => {
    const box = video.getBoundingClientRect();
    return Math.min(box.right, innerWidth) - Math.max(box.left, 0) >= minimumSide &&
           Math.min(box.bottom, innerHeight) - Math.max(box.top, 0) >= minimumSide;
  };
  const plays = video => !video.paused && !video.ended && !video.loop && !video.muted && video.volume > 0 &&
                         video.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA &&
                         (!video.audioTracks || video.audioTracks.length > 0) && seen(video);
  const report = () => {
    if (reported === playing.size > 0) return;
    reported = playing.size > 0;
    window.webkit.messageHandlers.quelvoVideo.postMessage(frame + (reported ? ' playing' : ' stopped'));
  };
  const changed = event => {
    const video = event.target;
    if (!(video instanceof HTMLVideoElement)) return;
    if (!watched.has(video)) {
      watched.add(video);
      for (const type of types) video.addEventListener(type, changed);
    }
    if (plays(video)) playing.add(video); else playing.delete(video);
    report();
  };
  for (const type of types) document.addEventListener(type, changed, true);
  addEventListener('pagehide', () => { playing.clear(); report(); });
})();)";

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};

bool Minimised(GtkWidget* window) {
  GdkWindow* shown = window != nullptr ? gtk_widget_get_window(window) : nullptr;
  return shown != nullptr && (gdk_window_get_state(shown) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

std::uint32_t X11WindowOf(WebKitWebView* webView) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(webView)));
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
  return static_cast<std::uint32_t>(gdk_x11_window_get_xid(window));
}

}  // namespace

VideoKeepsScreenAwake::VideoKeepsScreenAwake(WebKitWebView* webView)
    : webView_(webView),
      content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(webView)))) {
  std::unique_ptr<WebKitUserScript, UserScriptUnref> script(webkit_user_script_new_for_world(
      kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kProgramsScriptWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), script.get());
  webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), kMessages, kProgramsScriptWorld);
  g_signal_connect(content_.get(), "script-message-received::quelvoVideo",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
                     JSCValue* value = webkit_javascript_result_get_js_value(message);
                     if (!jsc_value_is_string(value)) return;
                     GCharPtr text(jsc_value_to_string(value));
                     auto* awake = static_cast<VideoKeepsScreenAwake*>(self);
                     if (awake->playback_.Report(text.get())) awake->Changed();
                   }),
                   this);
  g_signal_connect(webView, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     auto* awake = static_cast<VideoKeepsScreenAwake*>(self);
                     awake->playback_.PageGone();
                     awake->Changed();
                   }),
                   this);
  g_signal_connect(webView, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                     auto* awake = static_cast<VideoKeepsScreenAwake*>(self);
                     awake->playback_.PageGone();
                     awake->Changed();
                   }),
                   this);
  // The view is shown while its window is and it is in it; the window says when it is minimised.
  for (const char* shown : {"map", "unmap"})
    g_signal_connect_swapped(webView, shown, G_CALLBACK(+[](gpointer self) {
                               static_cast<VideoKeepsScreenAwake*>(self)->Changed();
                             }),
                             this);
  g_signal_connect_swapped(webView, "hierarchy-changed", G_CALLBACK(+[](gpointer self) {
                             auto* awake = static_cast<VideoKeepsScreenAwake*>(self);
                             awake->WatchTheWindow();
                             awake->Changed();
                           }),
                           this);
  WatchTheWindow();
}

void VideoKeepsScreenAwake::WatchTheWindow() {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(webView_));
  if (!gtk_widget_is_toplevel(window)) window = nullptr;
  if (window == window_.get()) return;
  if (window_) g_signal_handlers_disconnect_by_data(window_.get(), this);
  window_.reset(window != nullptr ? GTK_WIDGET(g_object_ref(window)) : nullptr);
  if (window_)
    g_signal_connect_swapped(window_.get(), "window-state-event",
                             G_CALLBACK(+[](gpointer self) -> gboolean {
                               static_cast<VideoKeepsScreenAwake*>(self)->Changed();
                               return FALSE;
                             }),
                             this);
}

VideoKeepsScreenAwake::~VideoKeepsScreenAwake() {
  if (window_) g_signal_handlers_disconnect_by_data(window_.get(), this);
  g_signal_handlers_disconnect_by_data(webView_, this);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler_in_world(content_.get(), kMessages,
                                                                         kProgramsScriptWorld);
  // The inhibitor lifts what it holds as it goes.
}

void VideoKeepsScreenAwake::Changed() {
  // On Wayland the compositor tells no window that it is minimised: there a minimised window counts
  // as shown.
  const bool awake = KeepsTheScreenAwake({.pagePlaysVideo = playback_.PlaysVideo(),
                                          .windowShown = gtk_widget_get_mapped(GTK_WIDGET(webView_)) != FALSE,
                                          .windowMinimised = Minimised(window_.get())});
  if (!inhibitor_ && !awake) return;
  if (!inhibitor_)
    inhibitor_ = std::make_unique<IdleInhibitor>(
        EngineProcessesOnABusOfTheirOwn() ? EngineIdleRequests::ReachNoDesktop
        : webkit_web_context_get_sandbox_enabled(webkit_web_view_get_context(webView_))
            ? EngineIdleRequests::ThroughThePortal
            : EngineIdleRequests::ThroughTheScreenSaver);
  inhibitor_->KeepAwake(awake, X11WindowOf(webView_));
}

}  // namespace platform::gtk
