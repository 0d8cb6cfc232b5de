/*
 * Shows the icon by exporting an object on the session bus, owning a name for it and telling the
 * desktop's watcher that name. The constructor starts all of this, but the name and the watcher
 * are reported later from the event loop, in either order; each report sets its flag and calls
 * Register, which goes on only when both are set. Hosts then read the properties, answered from
 * title_ and pixmaps_. The setters change these first and then emit a signal, so a host that reads
 * again gets the new value. The bus callbacks hold a plain pointer to the item.
 */
#include "platform/gtk/desktop/status_notifier_item.h"

#include "platform/gtk/desktop/status_notifier_pixmaps.h"

#include <unistd.h>

#include <cstring>

namespace platform::gtk {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// The item's interface as the hosts read it. The icon has no menu: its Menu is "/NO_DBUSMENU",
// which the hosts take for none (GNOME's AppIndicator extension refuses an item without a Menu).
constexpr const char* kItemDescription = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// The result is a floating reference, which the tuple it is put in, or the bus when it is returned
// as a property, takes over.
GVariant* NoPixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Tells a call the item gave up from one that failed; a null error is neither.
bool Cancelled(GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

// Each early return leaves an item that stays off the bus: registered_ stays false and object_
// empty, so the setters still store their values but send nothing.
StatusNotifierItem::StatusNotifierItem(const std::string& title, GdkPixbuf* picture)
    : title_(title), pixmaps_(StatusNotifierPixmaps(picture)) {
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return;
  description_.reset(g_dbus_node_info_new_for_xml(kItemDescription, nullptr));

  // The setter slot is null because the description makes every property read-only.
  static const GDBusInterfaceVTable kVTable = {
      // Every method is accepted and does nothing: clicking the icon does nothing.
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
          GDBusMethodInvocation* invocation, gpointer) { g_dbus_method_invocation_return_value(invocation, nullptr); },
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
          gpointer item) -> GVariant* { return static_cast<StatusNotifierItem*>(item)->Property(property); },
      nullptr,
      {}};
  GError* error = nullptr;
  const guint id = g_dbus_connection_register_object(bus_.get(), kItemPath, description_->interfaces[0], &kVTable,
                                                     this, nullptr, &error);
  GErrorPtr owned(error);
  // One item per connection: a second icon of the process stays off the bus.
  if (id == 0) return;
  object_ = ExportedObject(bus_.get(), id);

  // The registration id is unique on the process's connection, so the name is unique too.
  busName_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(id);
  // The object is exported before the name is requested, so whoever sees the name finds the object
  // behind it. Without queueing, a name that is already taken is reported as lost at once instead
  // of being waited for.
  name_ = OwnedBusName(g_bus_own_name_on_connection(
      bus_.get(), busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      +[](GDBusConnection*, const gchar*, gpointer data) {
        auto* item = static_cast<StatusNotifierItem*>(data);
        item->nameOwned_ = true;
        item->Register();
      },
      +[](GDBusConnection*, const gchar*, gpointer data) {
        auto* item = static_cast<StatusNotifierItem*>(data);
        item->nameOwned_ = false;
        item->registered_ = false;
      },
      this, nullptr));
  // The watch reports a watcher that already runs as well as one that starts later, and does not
  // start one itself. A restart is a vanish followed by an appearance, which registers the item
  // anew.
  watcher_ = WatchedBusName(g_bus_watch_name_on_connection(
      bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* item = static_cast<StatusNotifierItem*>(data);
        item->watcherRuns_ = true;
        item->Register();
      },
      +[](GDBusConnection*, const gchar*, gpointer data) {
        auto* item = static_cast<StatusNotifierItem*>(data);
        item->watcherRuns_ = false;
        item->registered_ = false;
      },
      this, nullptr));
}

StatusNotifierItem::~StatusNotifierItem() {
  // The callback of a pending call still runs after this, with a pointer to an item that is gone;
  // the cancellation is what makes it return before using that pointer.
  if (registering_) g_cancellable_cancel(registering_.get());
}

void StatusNotifierItem::SetTitle(const std::string& title) {
  // An unchanged title sends nothing. A new one needs two signals because it is read through both
  // Title and ToolTip.
  if (title == title_) return;
  title_ = title;
  Emit("NewTitle");
  Emit("NewToolTip");
}

void StatusNotifierItem::SetPicture(GdkPixbuf* picture) {
  // There is no comparison here: each call rebuilds the pixmaps and sends the signal, and a null
  // picture leaves an empty list.
  pixmaps_ = StatusNotifierPixmaps(picture);
  Emit("NewIcon");
}

// Once the name is ours and a watcher runs: the watcher reads the item under that name at once.
void StatusNotifierItem::Register() {
  // Whichever report comes second gets past this line: with the name owned first, watcherRuns_ is
  // still false and nothing is sent until the watcher appears.
  if (!nameOwned_ || !watcherRuns_) return;
  // A call still under way is given up, so that its late answer cannot overwrite the result of the
  // new one.
  if (registering_) g_cancellable_cancel(registering_.get());
  registering_.reset(g_cancellable_new());
  registered_ = false;
  g_dbus_connection_call(
      bus_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", busName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, registering_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        GErrorPtr error;
        FinishCall(G_DBUS_CONNECTION(bus), result, &error);
        // This test must stay ahead of any use of data.
        if (Cancelled(error.get())) return;  // the item may be gone
        static_cast<StatusNotifierItem*>(data)->registered_ = error == nullptr;
      },
      this);
}

void StatusNotifierItem::Emit(const char* signal) {
  // Also covers the case without a bus, where bus_ is null. The null destination below makes the
  // signal a broadcast.
  if (!object_) return;
  g_dbus_connection_emit_signal(bus_.get(), nullptr, kItemPath, kItemInterface, signal, nullptr, nullptr);
}

// The bus takes over the reference returned here. New values are floating and can be handed over
// as they are, while pixmaps_ stays the item's own and needs an extra reference, or the first read
// would use up the item's.
GVariant* StatusNotifierItem::Property(const char* name) const {
  const auto is = [name](const char* property) { return std::strcmp(name, property) == 0; };
  if (is("Category")) return g_variant_new_string("ApplicationStatus");
  // GLib accepts no null string, so a program name that is not set becomes an empty one.
  if (is("Id")) return g_variant_new_string(g_get_prgname() != nullptr ? g_get_prgname() : "");
  if (is("Title")) return g_variant_new_string(title_.c_str());
  if (is("Status")) return g_variant_new_string("Active");
  if (is("WindowId")) return g_variant_new_int32(0);
  if (is("IconPixmap")) return g_variant_ref(pixmaps_.get());
  if (is("OverlayIconPixmap") || is("AttentionIconPixmap")) return NoPixmaps();
  // The "@" takes a ready-made value in place of the array's elements; the title goes in the third
  // field.
  if (is("ToolTip")) return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), title_.c_str(), "");
  if (is("ItemIsMenu")) return g_variant_new_boolean(FALSE);
  if (is("Menu")) return g_variant_new_object_path("/NO_DBUSMENU");
  // The icon names and the theme path: the picture is given as pixmaps only.
  return g_variant_new_string("");
}

}  // namespace platform::gtk
