#!/usr/bin/python3
"""The self-check of plasma.py (python3 tests/desktops/plasma.py selfcheck, inside the session):
opens a GTK window like the player's (undecorated, 1378x806, black, app id "quelvo-test"), lists
the windows, drags the window, presses a key into it, takes a screenshot, and lists the tray items,
the notifications and the media players with one of each put up here. Prints what it sees and
exits non-zero when a step fails.

The helpers it starts are this file run as a program:
  plasma_selfcheck.py window [--announce-csd]  the GTK window; prints its key and button events,
                                               F11 toggles full screen
  plasma_selfcheck.py tray-item TITLE          a StatusNotifierItem registered with the watcher
  plasma_selfcheck.py player TITLE             an MPRIS player, playing TITLE
"""
import ctypes
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time

import gi

from waiting import poll

APP_ID = "quelvo-test"


def run_window(announce_csd):
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, GLib, Gtk

    GLib.set_prgname(APP_ID)
    window = Gtk.Window(title="Quelvo self-check")
    window.set_decorated(False)
    window.set_default_size(1378, 806)
    style = Gtk.CssProvider()
    style.load_from_data(b"window { background-color: black; }")
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), style, Gtk.STYLE_PROVIDER_PRIORITY_USER)

    def on_realize(widget):
        # Tells KWin, before the window is mapped, that the window draws its own frame; GTK 3 has
        # no introspection data for GdkWayland, so the C function is called directly.
        if announce_csd:
            gdk = ctypes.CDLL("libgdk-3.so.0")
            gdk.gdk_wayland_window_announce_csd.argtypes = [ctypes.c_void_p]
            capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
            capsule_pointer.restype = ctypes.c_void_p
            capsule_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
            gdk.gdk_wayland_window_announce_csd(capsule_pointer(widget.get_window().__gpointer__, None))

    def report(*words):
        print(*words, flush=True)
        return True

    window.connect("realize", on_realize)
    window.add_events(Gdk.EventMask.KEY_PRESS_MASK | Gdk.EventMask.BUTTON_PRESS_MASK
                      | Gdk.EventMask.BUTTON_RELEASE_MASK)
    fullscreen = [False]

    def on_key(widget, event):
        report("key", Gdk.keyval_name(event.keyval))
        if event.keyval == Gdk.KEY_F11:  # as the player does
            fullscreen[0] = not fullscreen[0]
            (widget.fullscreen if fullscreen[0] else widget.unfullscreen)()
        return True

    window.connect("key-press-event", on_key)

    def on_press(widget, event):
        report("press", event.button, int(event.x), int(event.y))
        if event.button == 1 and event.y < 40:  # a title bar of its own: the top 40 pixels move it
            widget.begin_move_drag(event.button, int(event.x_root), int(event.y_root), event.time)
        return True

    window.connect("button-press-event", on_press)
    window.connect("button-release-event", lambda w, e: report("release", e.button, int(e.x), int(e.y)))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    print("shown", flush=True)
    Gtk.main()


def _serve(bus_name, path, xml, properties, on_ready):
    from gi.repository import Gio, GLib

    interface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]

    def get_property(connection, sender, object_path, interface_name, name):
        return properties.get(name)

    def on_bus(connection, name):
        connection.register_object(path, interface, None, get_property, None)

    def on_name(connection, name):
        on_ready(connection)
        print("ready", flush=True)

    Gio.bus_own_name(Gio.BusType.SESSION, bus_name, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, None)
    GLib.MainLoop().run()


def run_tray_item(title):
    from gi.repository import Gio, GLib

    xml = """<node><interface name="org.kde.StatusNotifierItem">
      <property name="Category" type="s" access="read"/><property name="Id" type="s" access="read"/>
      <property name="Title" type="s" access="read"/><property name="Status" type="s" access="read"/>
      <property name="IconName" type="s" access="read"/><property name="ItemIsMenu" type="b" access="read"/>
      <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
      </interface></node>"""
    properties = {
        "Category": GLib.Variant("s", "ApplicationStatus"), "Id": GLib.Variant("s", "quelvo-selfcheck"),
        "Title": GLib.Variant("s", title), "Status": GLib.Variant("s", "Active"),
        "IconName": GLib.Variant("s", "media-playback-start"), "ItemIsMenu": GLib.Variant("b", False),
        "ToolTip": GLib.Variant("(sa(iiay)ss)", ("", [], title, "")),
    }
    name = "org.kde.StatusNotifierItem-%d-1" % os.getpid()

    def register(connection):
        connection.call_sync("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                             "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem",
                             GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000, None)

    _serve(name, "/StatusNotifierItem", xml, properties, register)


def run_player(title):
    from gi.repository import GLib

    xml_root = """<node><interface name="org.mpris.MediaPlayer2">
      <property name="Identity" type="s" access="read"/><property name="CanQuit" type="b" access="read"/>
      <property name="CanRaise" type="b" access="read"/><property name="HasTrackList" type="b" access="read"/>
      <property name="DesktopEntry" type="s" access="read"/>
      <property name="SupportedUriSchemes" type="as" access="read"/>
      <property name="SupportedMimeTypes" type="as" access="read"/></interface></node>"""
    xml_player = """<node><interface name="org.mpris.MediaPlayer2.Player">
      <property name="PlaybackStatus" type="s" access="read"/><property name="Metadata" type="a{sv}" access="read"/>
      <property name="CanPlay" type="b" access="read"/><property name="CanPause" type="b" access="read"/>
      <property name="CanGoNext" type="b" access="read"/><property name="CanGoPrevious" type="b" access="read"/>
      <property name="CanControl" type="b" access="read"/><property name="CanSeek" type="b" access="read"/>
      <property name="Position" type="x" access="read"/><property name="Volume" type="d" access="read"/>
      <property name="Rate" type="d" access="read"/></interface></node>"""
    root = {"Identity": GLib.Variant("s", "Quelvo self-check player"), "CanQuit": GLib.Variant("b", False),
            "CanRaise": GLib.Variant("b", False), "HasTrackList": GLib.Variant("b", False),
            "DesktopEntry": GLib.Variant("s", ""), "SupportedUriSchemes": GLib.Variant("as", []),
            "SupportedMimeTypes": GLib.Variant("as", [])}
    player = {"PlaybackStatus": GLib.Variant("s", "Playing"),
              "Metadata": GLib.Variant("a{sv}", {
                  "mpris:trackid": GLib.Variant("o", "/org/quelvo/track/1"),
                  "xesam:title": GLib.Variant("s", title),
                  "xesam:artist": GLib.Variant("as", ["Quelvo"])}),
              "CanPlay": GLib.Variant("b", True), "CanPause": GLib.Variant("b", True),
              "CanGoNext": GLib.Variant("b", False), "CanGoPrevious": GLib.Variant("b", False),
              "CanControl": GLib.Variant("b", True), "CanSeek": GLib.Variant("b", False),
              "Position": GLib.Variant("x", 0), "Volume": GLib.Variant("d", 1.0), "Rate": GLib.Variant("d", 1.0)}
    from gi.repository import Gio

    def register_player(connection):
        interface = Gio.DBusNodeInfo.new_for_xml(xml_player).interfaces[0]
        connection.register_object("/org/mpris/MediaPlayer2", interface, None,
                                   lambda c, s, p, i, name: player.get(name), None)

    _serve("org.mpris.MediaPlayer2.quelvo_selfcheck", "/org/mpris/MediaPlayer2", xml_root, root, register_player)


def _helper(*arguments):
    """Starts this file as a helper; its output lines go to process.lines (a queue)."""
    process = subprocess.Popen([sys.executable, os.path.abspath(__file__)] + list(arguments),
                               stdout=subprocess.PIPE, text=True, bufsize=1)
    process.lines = queue.Queue()
    threading.Thread(target=lambda: [process.lines.put(line.strip()) for line in process.stdout],
                     daemon=True).start()
    first = _read_line_with(process, "", 20)
    if first not in ("shown", "ready"):
        raise RuntimeError("helper %s did not start: %r" % (arguments, first))
    return process


def _read_line_with(process, word, timeout=10):
    """The helper's next output line that starts with word, or None after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            line = process.lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            return None
        if line.startswith(word):
            return line


def _poll_for(condition, timeout=10):
    """condition()'s first true value, polled until the timeout; None without one."""
    try:
        return poll(condition, timeout, 0.1)
    except TimeoutError:
        return None


def _notify(desktop, summary, urgency):
    from gi.repository import GLib

    hints = {"urgency": GLib.Variant("y", urgency)}
    desktop._call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                  "org.freedesktop.Notifications", "Notify",
                  GLib.Variant("(susssasa{sv}i)", ("Quelvo Player", 0, "", summary, "Cuerpo de prueba", [], hints,
                                                   20000)), "(u)")


def main(desktop_class):
    desktop = desktop_class()
    helpers = []
    failures = []

    def check(what, ok, detail=""):
        print("%s %s %s" % ("ok  " if ok else "FAIL", what, detail), flush=True)
        if not ok:
            failures.append(what)

    try:
        for announce in (False, True):
            window_process = _helper("window", *(["--announce-csd"] if announce else []))
            helpers.append(window_process)
            window = desktop.wait_window(window_process.pid, lambda w: w["client"][2] == 1378)
            print("window (announce_csd %s): %s" % (announce, window), flush=True)
            check("undecorated window %s KWin's title bar" % ("without" if announce else "with"),
                  window["server_decorated"] != announce,
                  "frame %s client %s" % (window["frame"], window["client"]))
            if not announce:
                window_process.terminate()
                window_process.wait()
                helpers.remove(window_process)
        print("windows:", desktop.windows(), flush=True)

        window = desktop.activate(window_process.pid)
        x, y, _, _ = window["client"]
        desktop.drag((x + 300, y + 20), (x + 200, y + 120), window_move=True)
        moved = desktop.wait_window(window_process.pid, lambda w: w["client"][:2] == (x - 100, y + 100))
        check("window moved by dragging its top", True, "from %s to %s" % ((x, y), moved["client"][:2]))

        desktop.key("F11")
        line = _read_line_with(window_process, "key")
        check("key reached the window", line == "key F11", repr(line))
        full = desktop.wait_window(window_process.pid, lambda w: w["fullscreen"])
        check("F11: the window fills the screen", full["client"] == (0, 0, 1920, 1080), str(full["client"]))
        # A notification put up while the window is full screen: KWin keeps plain popups (layer 5)
        # below the active full-screen window (layer 6), critical ones (layer 8) above it.
        for urgency in (1, 2):
            summary = "Aviso de urgencia %d" % urgency
            _notify(desktop, summary, urgency)
            popup = _poll_for(lambda: next((p for p in desktop.notification_popups(full)
                                            if p["summary"] == summary), None))
            print("popup over the full-screen window:", popup, flush=True)
            check("notification popup (urgency %d) shown" % urgency, popup is not None)
        desktop.key("F11")
        window = desktop.wait_window(window_process.pid, lambda w: not w["fullscreen"] and w["client"][2] == 1378)

        desktop.click(window["client"][0] + 600, window["client"][1] + 400)
        line = _read_line_with(window_process, "press")
        check("click reached the window", line == "press 1 600 400", repr(line))

        # Kept in the session's folder (removed with it), else in the temporary folder.
        path = os.path.join(os.environ.get("QUELVO_PLASMA_SESSION") or tempfile.gettempdir(),
                            "plasma-selfcheck-screen.png")
        desktop.screenshot(path)
        inside = desktop.pixel(path, window["client"][0] + 600, window["client"][1] + 400)
        background = desktop.pixel(path, 5, 5)
        check("screenshot: the window is black", inside == (0, 0, 0), "%s %s" % (path, inside))
        check("screenshot: the background is #3465a4", background == (0x34, 0x65, 0xa4), str(background))

        helpers.append(_helper("tray-item", "Quelvo self-check tray"))
        item = desktop.wait_tray_item(lambda i: i["title"] == "Quelvo self-check tray")
        print("tray items:", desktop.tray_items(), flush=True)
        check("tray item shown in the panel", item["shown"], str(item))

        _notify(desktop, "Resumen de prueba", 1)
        popup = _poll_for(lambda: next((p for p in desktop.notification_popups()
                                        if p["summary"] == "Resumen de prueba"), None))
        print("notifications:", desktop.notifications(), flush=True)
        check("notification popup shown", popup is not None, str(popup))

        helpers.append(_helper("player", "Canción de prueba"))
        players = _poll_for(lambda: [p for p in desktop.media_players() if p.get("shown_in_tray")]) or \
            desktop.media_players()
        print("media players:", players, flush=True)
        check("media player seen", any(p["title"] == "Canción de prueba" for p in players))
        check("media player shown by the tray's media controller", any(p.get("shown_in_tray") for p in players))
    finally:
        for helper in helpers:
            helper.terminate()
            helper.wait()
        desktop.close()
    print("self-check %s" % ("failed: " + ", ".join(failures) if failures else "passed"), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "window":
        run_window("--announce-csd" in sys.argv[2:])
    elif mode == "tray-item":
        run_tray_item(sys.argv[2])
    elif mode == "player":
        run_player(sys.argv[2])
    else:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        from plasma import Plasma
        sys.exit(main(Plasma))
