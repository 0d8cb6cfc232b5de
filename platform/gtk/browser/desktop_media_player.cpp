/*
 * Shows the engine's media player, which lives on the program's own bus, as one player on the
 * desktop's session bus. Names and signals from the engine's side update enginePlayers_ and
 * choice_; FollowTheShownPlayer then compares the choice with shown_ and publishes, switches or
 * withdraws the desktop's player. Calls run the other way: HandleCall answers for the program
 * itself, and PassCall forwards the rest to the shown engine player. The helpers bound what a page
 * supplies and put announced values over answered ones, so an announcement has to be noted before
 * the shown player is followed.
 */
#include "platform/gtk/browser/desktop_media_player.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace platform::gtk {
namespace {

// The same path serves on both buses, for the engine's players and for the program's, so calls and
// signals pass through without a change of path.
constexpr char kPlayerPath[] = "/org/mpris/MediaPlayer2";
constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kPlayerNamePrefix[] = "org.mpris.MediaPlayer2";

// The player's interfaces as the desktop reads them. The player's own part is the engine's, so
// its properties and methods are only declared here; the desktop's calls of them pass through.
constexpr char kInterfaces[] = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" type="x" name="Offset"/></method>
    <method name="SetPosition"><arg direction="in" type="o" name="TrackId"/><arg direction="in" type="x" name="Position"/></method>
    <method name="OpenUri"><arg direction="in" type="s" name="Uri"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// The program's name on the desktop's bus: one player for each running program.
std::string DesktopPlayerName() {
  std::string name = std::string(kPlayerNamePrefix) + ".";
  // Characters other than letters, digits and underscores become underscores, so a dot in the
  // program's name adds no element to the bus name. The cast matters because std::isalnum is
  // undefined for a negative char. The program name "my-app" in process 4321 gives
  // org.mpris.MediaPlayer2.my_app.instance4321.
  for (const char c : std::string_view(g_get_prgname() != nullptr ? g_get_prgname() : "quelvo-player"))
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ? c : '_';
  // The process number keeps two running copies apart; a word stands before it because an element
  // of a bus name may not begin with a digit.
  return name + ".instance" + std::to_string(getpid());
}

// CanRaise and CanQuit must agree with HandleCall, which carries out Raise and refuses Quit. An
// unknown name gives nullptr, which Get turns into an error.
GVariant* RootProperty(std::string_view property) {
  if (property == "CanRaise") return g_variant_new_boolean(TRUE);
  if (property == "CanQuit" || property == "HasTrackList") return g_variant_new_boolean(FALSE);
  if (property == "Identity") return g_variant_new_string(g_get_application_name() != nullptr ? g_get_application_name() : "");
  if (property == "DesktopEntry") return g_variant_new_string(g_get_prgname() != nullptr ? g_get_prgname() : "");
  if (property == "SupportedUriSchemes" || property == "SupportedMimeTypes") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

// Takes its values from RootProperty, so that Get and GetAll agree. A name listed here must be
// known there too, as nullptr cannot be the value of an entry.
GVariant* RootProperties() {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  for (const char* name :
       {"CanQuit", "CanRaise", "HasTrackList", "Identity", "DesktopEntry", "SupportedUriSchemes", "SupportedMimeTypes"})
    g_variant_builder_add(&properties, "{sv}", name, RootProperty(name));
  return g_variant_new("(a{sv})", &properties);
}

// The page's metadata as the desktop may have it: texts cut, lists short, the artwork only at an
// address the desktop may fetch.
GVariant* BoundedMetadata(GVariant* metadata) {
  constexpr std::size_t kMostListEntries = 16;
  GVariantBuilder bounded;
  g_variant_builder_init(&bounded, G_VARIANT_TYPE_VARDICT);
  if (g_variant_is_of_type(metadata, G_VARIANT_TYPE_VARDICT)) {
    GVariantIter entries;
    g_variant_iter_init(&entries, metadata);
    const char* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(&entries, "{&sv}", &key, &value)) {
      // The key is borrowed from the dictionary, but the value comes with a reference of its own;
      // the handle drops it on every way out of the step, the continues included.
      const GVariantPtr owned(value);
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        const char* text = g_variant_get_string(value, nullptr);
        if (std::string_view(key) == "mpris:artUrl" && !platform::MediaArtAddressPassed(text)) continue;
        g_variant_builder_add(&bounded, "{sv}", key, g_variant_new_string(platform::CutMediaText(text).c_str()));
      } else if (std::string_view(key) == "mpris:artUrl") {
        // Artwork that is not a string has no address to check, so it is dropped before the
        // branches below could let it through.
        continue;
      } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        GVariantBuilder texts;
        g_variant_builder_init(&texts, G_VARIANT_TYPE_STRING_ARRAY);
        // Both limits hold at once: 20 artists give the first 16, 3 give all 3, and an empty list
        // stays empty.
        for (std::size_t i = 0; i < g_variant_n_children(value) && i < kMostListEntries; ++i) {
          const char* text = nullptr;
          g_variant_get_child(value, i, "&s", &text);
          g_variant_builder_add(&texts, "s", platform::CutMediaText(text).c_str());
        }
        g_variant_builder_add(&bounded, "{sv}", key, g_variant_builder_end(&texts));
      } else if (!g_variant_is_container(value)) {
        // Numbers, booleans and other plain values pass unchanged. Containers other than string
        // lists, such as nested dictionaries, match no branch and are left out.
        g_variant_builder_add(&bounded, "{sv}", key, value);
      }
    }
  }
  return g_variant_builder_end(&bounded);
}

// A player property's value as the desktop may have it.
GVariant* BoundedProperty(std::string_view property, GVariant* value) {
  if (property == "Metadata") return BoundedMetadata(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
    return g_variant_new_string(platform::CutMediaText(g_variant_get_string(value, nullptr)).c_str());
  return g_variant_ref(value);
}

// Announced player properties in place of those of the engine's answer to Get or GetAll of the
// player's interface; any other answer as it is. The position is not announced (it moves with the
// playback), so its reading is always the engine's.
GVariantPtr WithAnnounced(GVariant* answer, const char* methodName, GVariant* parameters,
                          const std::map<std::string, GVariantPtr>& announced) {
  const auto same = [answer] { return GVariantPtr(g_variant_ref(answer)); };
  const auto made = [](GVariant* made) { return GVariantPtr(g_variant_ref_sink(made)); };
  const char* of = nullptr;
  // GetAll carries one string and Get two, the interface name first in both. Another method with
  // one string, such as OpenUri, gets past this test and is turned back by the checks of interface
  // and method below.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)")) && !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ss)")))
    return same();
  g_variant_get_child(parameters, 0, "&s", &of);
  if (g_strcmp0(of, kPlayerInterface) != 0) return same();
  if (g_strcmp0(methodName, "Get") == 0 && g_variant_is_of_type(answer, G_VARIANT_TYPE("(v)"))) {
    const char* property = nullptr;
    g_variant_get_child(parameters, 1, "&s", &property);
    // An announced value wins: if the engine answers "Stopped" after announcing "Playing", the
    // desktop reads "Playing". Announced values were bounded when noted, so only the engine's own
    // answer is bounded here.
    const auto found = announced.find(property);
    if (found != announced.end()) return made(g_variant_new("(v)", found->second.get()));
    GVariant* answered = nullptr;
    g_variant_get(answer, "(v)", &answered);
    const GVariantPtr owned(answered);
    return made(g_variant_new("(v)", BoundedProperty(property, answered)));
  }
  if (g_strcmp0(methodName, "GetAll") != 0 || !g_variant_is_of_type(answer, G_VARIANT_TYPE("(a{sv})"))) return same();
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  const GVariantPtr answered(g_variant_get_child_value(answer, 0));
  GVariantIter entries;
  g_variant_iter_init(&entries, answered.get());
  const char* name = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&entries, "{&sv}", &name, &value)) {
    const GVariantPtr owned(value);
    // Names with an announced value are skipped here and added once below, as adding both would
    // put the same key in the dictionary twice. The second loop also brings in announced
    // properties that the answer lacks.
    if (!announced.contains(name)) g_variant_builder_add(&properties, "{sv}", name, BoundedProperty(name, value));
  }
  for (const auto& [property, announcedValue] : announced)
    g_variant_builder_add(&properties, "{sv}", property.c_str(), announcedValue.get());
  return made(g_variant_new("(a{sv})", &properties));
}

// Notes what a PropertiesChanged of the player's interface announces; the position never.
void NoteAnnounced(GVariant* parameters, std::map<std::string, GVariantPtr>& announced) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
  GVariantIter* changed = nullptr;
  GVariantIter* invalidated = nullptr;
  const char* name = nullptr;
  GVariant* value = nullptr;
  // Changed properties overwrite what was kept. Invalidated ones come without a value, so they are
  // erased and the next reading uses the engine's answer again.
  g_variant_get(parameters, "(&sa{sv}as)", nullptr, &changed, &invalidated);
  while (g_variant_iter_next(changed, "{&sv}", &name, &value)) {
    const GVariantPtr owned(value);
    // Bounded before it is kept, so that AnnouncedChange and WithAnnounced can send it as it
    // stands.
    if (std::string_view(name) != "Position") announced[name] = GVariantPtr(g_variant_ref_sink(BoundedProperty(name, value)));
  }
  while (g_variant_iter_next(invalidated, "&s", &name)) announced.erase(name);
  g_variant_iter_free(changed);
  g_variant_iter_free(invalidated);
}

// A PropertiesChanged of the player's interface that says all that was announced.
GVariant* AnnouncedChange(const std::map<std::string, GVariantPtr>& announced) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  for (const auto& [property, value] : announced) g_variant_builder_add(&properties, "{sv}", property.c_str(), value.get());
  return g_variant_new("(sa{sv}as)", kPlayerInterface, &properties, nullptr);
}

// A PropertiesChanged of the player's interface with its values bounded.
GVariant* BoundedChange(GVariant* parameters) {
  GVariantIter* changed = nullptr;
  GVariantIter* invalidated = nullptr;
  const char* name = nullptr;
  GVariant* value = nullptr;
  // Relies on the type (sa{sv}as) and on the player's interface name, both checked by PassSignal
  // beforehand; the name is therefore skipped here and written anew at the end.
  g_variant_get(parameters, "(&sa{sv}as)", nullptr, &changed, &invalidated);
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  while (g_variant_iter_next(changed, "{&sv}", &name, &value)) {
    const GVariantPtr owned(value);
    g_variant_builder_add(&properties, "{sv}", name, BoundedProperty(name, value));
  }
  GVariantBuilder names;
  g_variant_builder_init(&names, G_VARIANT_TYPE_STRING_ARRAY);
  while (g_variant_iter_next(invalidated, "&s", &name)) g_variant_builder_add(&names, "s", name);
  g_variant_iter_free(changed);
  g_variant_iter_free(invalidated);
  return g_variant_new("(sa{sv}as)", kPlayerInterface, &properties, &names);
}

// Searches the widget tree downwards. Mapped is asked rather than visible, because a web view in a
// notebook page that is not in front can be marked visible without being on screen.
bool HoldsAShownPage(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return gtk_widget_get_mapped(widget);
  if (!GTK_IS_CONTAINER(widget)) return false;
  bool found = false;
  // forall also visits the children a container keeps internally, which foreach would skip. The |=
  // keeps an earlier find; a plain assignment would let a later sibling without a page undo it.
  gtk_container_forall(
      GTK_CONTAINER(widget), +[](GtkWidget* child, gpointer data) { *static_cast<bool*>(data) |= HoldsAShownPage(child); },
      &found);
  return found;
}

// The window whose page plays: the program's window that shows a page.
void PresentThePagesWindow() {
  // The list is the caller's to free, its windows are not. The first match ends the search, so
  // with two windows showing pages GTK's order decides.
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && HoldsAShownPage(GTK_WIDGET(window))) {
      gtk_window_present(window);
      break;
    }
  }
  g_list_free(windows);
}

}  // namespace

DesktopMediaPlayer::DesktopMediaPlayer(PageMediaBus& bus)
    : bus_(bus), interfaces_(g_dbus_node_info_new_for_xml(kInterfaces, nullptr)) {
  // The filter on the first argument admits only org.mpris.MediaPlayer2 and the names below it, so
  // the callback does not run for every other connection that joins or leaves the bus.
  enginePlayerNames_ = SignalSubscription(bus_.Connection(), g_dbus_connection_signal_subscribe(
      bus_.Connection(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      kPlayerNamePrefix, G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE,
      +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data) {
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        static_cast<DesktopMediaPlayer*>(data)->EnginePlayerChanged(name, newOwner);
      },
      this, nullptr));
  // Neither sender nor interface is given, so signals at the player's path arrive from anyone on
  // the engine's bus; PassSignal keeps those whose sender owns a known player name.
  engineSignals_ = SignalSubscription(bus_.Connection(), g_dbus_connection_signal_subscribe(
      bus_.Connection(), nullptr, nullptr, nullptr, kPlayerPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const char* sender, const char*, const char* interfaceName, const char* signalName,
          GVariant* parameters, gpointer data) {
        static_cast<DesktopMediaPlayer*>(data)->PassSignal(sender, interfaceName, signalName, parameters);
      },
      this, nullptr));
  busClosed_ = g_signal_connect_swapped(bus_.Connection(), "closed",
                                        G_CALLBACK(+[](DesktopMediaPlayer* player) { player->EngineBusClosed(); }), this);
}

// The "closed" handler is kept as a bare number and carries this object's address, so it must be
// disconnected by hand. The bus is held by reference and has to outlive this object.
DesktopMediaPlayer::~DesktopMediaPlayer() {
  if (busClosed_ != 0) g_signal_handler_disconnect(bus_.Connection(), busClosed_);
}

// The engine owns a player's name while it publishes that player; on the name's going the player
// is gone.
void DesktopMediaPlayer::EnginePlayerChanged(const char* name, const char* owner) {
  // An empty new owner means the name was given up. insert_or_assign replaces the whole entry, so
  // a name that passes to another owner starts with nothing announced, and a call under way for
  // the old owner finds its weak pointer expired.
  if (*owner != '\0') {
    enginePlayers_.insert_or_assign(name, EnginePlayer{owner});
    choice_.Appeared(name);
  } else {
    enginePlayers_.erase(name);
    choice_.Gone(name);
  }
  FollowTheShownPlayer();
}

// The bus daemon ended: the engine's players went with it.
void DesktopMediaPlayer::EngineBusClosed() {
  for (const auto& [name, player] : enginePlayers_) choice_.Gone(name);
  enginePlayers_.clear();
  FollowTheShownPlayer();
}

// Brings the desktop's side in line with choice_, so it must run after each change to it. No
// choice means withdrawal, the same choice means nothing to do, and another player takes over the
// object already published or has it published for the first time.
void DesktopMediaPlayer::FollowTheShownPlayer() {
  if (choice_.Shown().empty()) {
    shown_.clear();
    Withdraw();
    return;
  }
  if (choice_.Shown() == shown_) return;
  // Read before shown_ and root_ change below. When player B takes over from A, root_ exists
  // already, so Publish returns at once; the bus name stays the same, and B's announced values are
  // sent to tell the desktop of the switch. A first publication sends no such signal.
  const bool wasShowing = !shown_.empty() && root_;
  shown_ = choice_.Shown();
  Publish();
  if (wasShowing) AnnounceTheShownPlayer();
}

// The desktop learns what the player now shown last announced.
void DesktopMediaPlayer::AnnounceTheShownPlayer() {
  const auto shown = enginePlayers_.find(shown_);
  if (!root_ || shown == enginePlayers_.end() || shown->second.announced->empty()) return;
  g_dbus_connection_emit_signal(bus_.DesktopBus(), nullptr, kPlayerPath, kPropertiesInterface, "PropertiesChanged",
                                AnnouncedChange(*shown->second.announced), nullptr);
}

void DesktopMediaPlayer::PassSignal(const char* sender, const char* interfaceName, const char* signalName,
                                    GVariant* parameters) {
  // A signal names its sender by unique connection name, not by the player name it owns, hence the
  // search by owner.
  const auto player = std::ranges::find_if(enginePlayers_, [sender](const auto& entry) { return entry.second.owner == sender; });
  if (player == enginePlayers_.end()) return;
  const std::string name = player->first;
  const bool propertiesChanged = g_strcmp0(interfaceName, kPropertiesInterface) == 0;
  if (propertiesChanged) {
    // What the player says of the program itself is the program's.
    if (g_strcmp0(signalName, "PropertiesChanged") != 0 || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
      return;
    const char* changedInterface = nullptr;
    g_variant_get_child(parameters, 0, "&s", &changedInterface);
    if (g_strcmp0(changedInterface, kPlayerInterface) != 0) return;
    // Noted for players not shown as well, and before FollowTheShownPlayer: if this signal makes
    // its player the shown one, AnnounceTheShownPlayer must already find the new values.
    NoteAnnounced(parameters, *player->second.announced);
    const char* status = nullptr;
    const GVariantPtr changed(g_variant_get_child_value(parameters, 1));
    if (g_variant_lookup(changed.get(), "PlaybackStatus", "&s", &status)) {
      const std::string before = shown_;
      choice_.StatusAnnounced(name, status);
      FollowTheShownPlayer();
      // After a change of player the signal goes no further: the new player's values have been
      // announced whole or are there to be read, and a replaced player no longer concerns the
      // desktop.
      if (shown_ != before) return;
    }
  }
  // Signals of a player that is not shown stop here. Those other than property changes, Seeked for
  // one, go out unchanged.
  if (!root_ || shown_ != name) return;
  g_dbus_connection_emit_signal(bus_.DesktopBus(), nullptr, kPlayerPath, interfaceName, signalName,
                                propertiesChanged ? BoundedChange(parameters) : parameters, nullptr);
}

void DesktopMediaPlayer::Publish() {
  // An object already exported is left as it is, which lets FollowTheShownPlayer call this on
  // every switch.
  if (root_ || !interfaces_) return;
  // With both property functions null, GDBus sends Get, GetAll and Set to the method handler under
  // the Properties interface, so HandleCall can forward them and answer later.
  static const GDBusInterfaceVTable vtable = {
      +[](GDBusConnection*, const char*, const char*, const char* interfaceName, const char* methodName,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        static_cast<DesktopMediaPlayer*>(data)->HandleCall(interfaceName, methodName, parameters, invocation);
      },
      nullptr, nullptr, {}};
  const auto exported = [&](GDBusInterfaceInfo* interfaceInfo) {
    return ExportedObject(bus_.DesktopBus(), g_dbus_connection_register_object(bus_.DesktopBus(), kPlayerPath,
                                                                               interfaceInfo, &vtable, this, nullptr,
                                                                               nullptr));
  };
  // The indexes follow the order of the interfaces in kInterfaces. The name is requested last, so
  // that whoever sees it appear finds both interfaces in place.
  root_ = exported(interfaces_->interfaces[0]);
  player_ = exported(interfaces_->interfaces[1]);
  name_ = OwnedBusName(g_bus_own_name_on_connection(bus_.DesktopBus(), DesktopPlayerName().c_str(),
                                                    G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr));
}

// Undoes Publish in the opposite order: the name goes first, so that it never stands for
// interfaces already taken away.
void DesktopMediaPlayer::Withdraw() {
  name_.Reset();
  player_.Reset();
  root_.Reset();
}

// The functions that answer an invocation also take it over, so each path here must answer exactly
// once.
void DesktopMediaPlayer::HandleCall(const char* interfaceName, const char* methodName, GVariant* parameters,
                                    GDBusMethodInvocation* invocation) {
  const std::string_view method(methodName);
  if (g_strcmp0(interfaceName, kRootInterface) == 0) {
    if (method == "Raise") {
      PresentThePagesWindow();
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                                            "The program ends from its own window.");
    }
    return;
  }
  if (g_strcmp0(interfaceName, kPropertiesInterface) == 0) {
    const char* propertiesOf = nullptr;
    // Get, GetAll and Set all carry the interface name first. Questions about the program's own
    // interface are answered here; those about the player's fall through to PassCall.
    g_variant_get_child(parameters, 0, "&s", &propertiesOf);
    if (g_strcmp0(propertiesOf, kRootInterface) == 0) {
      if (method == "GetAll") {
        g_dbus_method_invocation_return_value(invocation, RootProperties());
      } else if (method == "Get") {
        const char* property = nullptr;
        g_variant_get_child(parameters, 1, "&s", &property);
        if (GVariant* value = RootProperty(property))
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        else
          g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY,
                                                "No such property: %s", property);
      } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY,
                                              "The player's own properties are read-only.");
      }
      return;
    }
  }
  PassCall(interfaceName, methodName, parameters, invocation);
}

// The engine's answer goes back as the answer to the desktop's call; the call holds the
// invocation, so an answer that comes after the player went is still delivered.
void DesktopMediaPlayer::PassCall(const char* interfaceName, const char* methodName, GVariant* parameters,
                                  GDBusMethodInvocation* invocation) {
  const auto shown = enginePlayers_.find(shown_);
  if (shown == enginePlayers_.end()) {
    // A call that finds no engine player still needs an answer, or its caller would wait until its
    // time limit.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN,
                                          "The page plays nothing now.");
    return;
  }
  // Carries all that the completion needs, with no pointer to the DesktopMediaPlayer, which may be
  // gone by then. The weak pointer lets announced values end with their player; the parameters
  // tell WithAnnounced which property was asked for.
  struct Pending {
    GDBusMethodInvocation* invocation;
    std::weak_ptr<Announced> announced;
    std::string methodName;
    GVariantPtr parameters;
  };
  auto pending = std::make_unique<Pending>(Pending{invocation, shown->second.announced, methodName, GVariantPtr(g_variant_ref(parameters))});
  // No cancellable is given, so the completion still comes after the player went. The -1 is
  // GDBus's default time limit; when it runs out, the completion passes the error on to the
  // desktop.
  g_dbus_connection_call(
      bus_.Connection(), shown_.c_str(), kPlayerPath, interfaceName, methodName, parameters, nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      +[](GObject* connection, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> call(static_cast<Pending*>(data));
        GErrorPtr error;
        const GVariantPtr answer = FinishCall(G_DBUS_CONNECTION(connection), result, &error);
        if (!answer) {
          g_dbus_method_invocation_take_error(call->invocation, error.release());
          return;
        }
        // A player gone since is answered for with nothing announced, its values bounded all the same.
        const std::shared_ptr<Announced> announced = call->announced.lock();
        const Announced none;
        const GVariantPtr passed =
            WithAnnounced(answer.get(), call->methodName.c_str(), call->parameters.get(), announced ? *announced : none);
        g_dbus_method_invocation_return_value(call->invocation, passed.get());
      },
      pending.release());
}

}  // namespace platform::gtk
