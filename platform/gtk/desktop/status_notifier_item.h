#pragma once

#include "platform/gtk/desktop/bus_handles.h"
#include "platform/gtk/glib_handles.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <string>

namespace platform::gtk {

// The program's icon as a StatusNotifierItem on the session bus, the way desktops without an
// XEmbed tray (Plasma, GNOME's AppIndicator extension, Wayland panels) show tray icons: the
// object /StatusNotifierItem under a name of its own, registered with the desktop's
// StatusNotifierWatcher whenever one runs (again after the watcher restarts). Clicks, scrolls and
// the menu request are answered and do nothing. The item leaves the bus when this object goes.
class StatusNotifierItem {
 public:
  // `picture` may be null: no picture yet.
  StatusNotifierItem(const std::string& title, GdkPixbuf* picture);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // The title is the tooltip too.
  void SetTitle(const std::string& title);
  void SetPicture(GdkPixbuf* picture);

  // Whether the running watcher took the item.
  bool Registered() const { return registered_; }

 private:
  void Register();
  void Emit(const char* signal);
  GVariant* Property(const char* name) const;

  std::string title_;
  GVariantPtr pixmaps_;
  std::string busName_;
  bool nameOwned_ = false;
  bool watcherRuns_ = false;
  bool registered_ = false;
  GObjectPtr<GDBusConnection> bus_;
  GDBusNodeInfoPtr description_;
  ExportedObject object_;
  OwnedBusName name_;
  WatchedBusName watcher_;
  GObjectPtr<GCancellable> registering_;
};

}  // namespace platform::gtk
