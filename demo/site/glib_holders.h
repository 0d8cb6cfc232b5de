/*
 * Lets std::unique_ptr own GLib objects by giving each kind a deleter that calls its matching
 * release function. A holder takes over the reference it is given without adding one, and a null
 * holder releases nothing.
 */
#pragma once

#include <glib-object.h>

#include <memory>

namespace demo_site {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
struct GMainLoopUnref {
  void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

// Owns one reference to a GObject.
template <typename T>
using GObjectHolder = std::unique_ptr<T, GObjectUnref>;
using GErrorHolder = std::unique_ptr<GError, GErrorFree>;
using GBytesHolder = std::unique_ptr<GBytes, GBytesUnref>;
using GMainLoopHolder = std::unique_ptr<GMainLoop, GMainLoopUnref>;

}  // namespace demo_site
