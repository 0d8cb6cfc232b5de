#!/usr/bin/python3
"""Sees and drives a KDE Plasma 5.27 desktop (KWin Wayland and plasmashell) through its own
interfaces, for the desktop checks. Runs inside the session of scripts/plasma-session.sh (its
environment file sourced, or through `scripts/plasma-session.sh run DIR ...`).

Where each answer comes from:
- windows: a KWin script, loaded through org.kde.kwin.Scripting, reads KWin's own window list and
  sends it back over D-Bus (callDBus) to a small object this module serves on the session bus;
- screenshots: org.kde.KWin.ScreenShot2.CaptureWorkspace (raw pixels through a pipe, saved as PNG);
- input: KWin's fake-input Wayland protocol, through the client tests/desktops/kwin_fake_input.c
  (path in QUELVO_KWIN_FAKE_INPUT, else looked up beside this file and in build/*/): the events
  come from the compositor's seat as a physical device's would;
- tray, notifications, media controls: plasmashell's own accessibility tree (AT-SPI), i.e. what
  its panel, system tray and notification popups hold, with the StatusNotifierWatcher's and the
  MPRIS players' own data beside it; the notifications shown before, from a record of the
  notification server's answers on the bus that the session keeps (record_notifications below).

Standard library and python3-gi only. Self-check: python3 tests/desktops/plasma.py selfcheck
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import uuid

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Atspi, GdkPixbuf, Gio, GLib  # noqa: E402

from waiting import poll as _poll  # noqa: E402

KWIN = "org.kde.KWin"
REPORT_INTERFACE = "org.quelvo.KWinScriptReport"
REPORT_PATH = "/org/quelvo/KWinScriptReport"
REPORT_XML = (
    '<node><interface name="%s"><method name="Deliver">'
    '<arg type="s" name="token" direction="in"/><arg type="s" name="json" direction="in"/>'
    "</method></interface></node>" % REPORT_INTERFACE
)
BTN_LEFT = 0x110

# Linux evdev key codes (linux/input-event-codes.h) by the names key() accepts (case-insensitive).
KEY_CODES = {
    "escape": 1, "esc": 1, "minus": 12, "equal": 13, "backspace": 14, "tab": 15, "return": 28, "enter": 28,
    "ctrl": 29, "control": 29, "control_l": 29, "shift": 42, "shift_l": 42, "alt": 56, "alt_l": 56,
    "space": 57, "capslock": 58, "super": 125, "meta": 125, "super_l": 125, "ctrl_r": 97, "shift_r": 54,
    "alt_r": 100, "altgr": 100, "home": 102, "up": 103, "pageup": 104, "page_up": 104, "left": 105,
    "right": 106, "end": 107, "down": 108, "pagedown": 109, "page_down": 109, "insert": 110, "delete": 111,
    "print": 99, "pause": 119, "menu": 139, "comma": 51, "period": 52, "slash": 53, "semicolon": 39,
    "apostrophe": 40, "grave": 41, "backslash": 43, "bracketleft": 26, "bracketright": 27,
    "f1": 59, "f2": 60, "f3": 61, "f4": 62, "f5": 63, "f6": 64, "f7": 65, "f8": 66, "f9": 67, "f10": 68,
    "f11": 87, "f12": 88,
}
KEY_CODES.update({str(n): code for n, code in zip("1234567890", range(2, 12))})
KEY_CODES.update({c: code for c, code in zip("qwertyuiop", range(16, 26))})
KEY_CODES.update({c: code for c, code in zip("asdfghjkl", range(30, 39))})
KEY_CODES.update({c: code for c, code in zip("zxcvbnm", range(44, 51))})

# Collects every window KWin manages, with the fields the module reads.
WINDOW_LIST_SCRIPT = r"""
function rect(r) { return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)]; }
var result = [];
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i) {
  var c = list[i];
  result.push({
    internal_id: String(c.internalId), caption: String(c.caption), resource_class: String(c.resourceClass),
    resource_name: String(c.resourceName), desktop_file_name: String(c.desktopFileName || ""), pid: c.pid,
    frame: rect(c.frameGeometry), buffer: rect(c.bufferGeometry), no_border: !!c.noBorder,
    full_screen: !!c.fullScreen, minimized: !!c.minimized, active: !!c.active, normal: !!c.normalWindow,
    dialog: !!c.dialog, desktop_window: !!c.desktopWindow, dock: !!c.dock,
    notification: !!c.notification, critical_notification: !!c.criticalNotification,
    on_screen_display: !!c.onScreenDisplay, popup: !!c.popupWindow, skip_taskbar: !!c.skipTaskbar,
    keep_above: !!c.keepAbove, layer: c.layer, stacking_index: c.stackingOrder, hidden: !!c.hidden,
    x11_window_id: (c.windowId !== undefined && c.windowId !== null) ? Number(c.windowId) : 0
  });
}
return result;
"""




def _find_fake_input_client():
    given = os.environ.get("QUELVO_KWIN_FAKE_INPUT")
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    candidates = [os.path.join(here, "kwin_fake_input")]
    for preset in ("test", "test-wayland", "demo"):
        candidates.append(os.path.join(root, "build", preset, "tests", "desktops", "kwin_fake_input"))
    for candidate in candidates:
        if os.access(candidate, os.X_OK):
            return candidate
    raise FileNotFoundError("the fake-input client kwin_fake_input was not found (set QUELVO_KWIN_FAKE_INPUT)")


def _rect(values):
    return tuple(int(v) for v in values)


def _contains(outer, inner):
    return (outer[0] <= inner[0] and outer[1] <= inner[1]
            and inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3])


class Plasma:
    """The Plasma desktop of the current session, as the checks see and drive it."""

    def __init__(self):
        self._bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        # The KWin scripts answer to a connection of this module's own, served from this thread.
        self._context = GLib.MainContext.default()
        self._report_bus = Gio.DBusConnection.new_for_address_sync(
            os.environ["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self._reports = {}
        interface = Gio.DBusNodeInfo.new_for_xml(REPORT_XML).interfaces[0]
        self._report_registration = self._report_bus.register_object(
            REPORT_PATH, interface, self._on_report, None, None)
        self._script_folder = tempfile.mkdtemp(prefix="quelvo-kwin-scripts-")
        # The fake-input client connects at once: KWin's virtual screen has no input devices of its
        # own, and a device that joins the seat later reaches windows open before only once they
        # have taken up the seat's new pointer (the session script keeps one connected too).
        self._input = None
        # Keys and buttons pressed and not yet released: KWin keeps a button of a device that left
        # the seat pressed, and then takes no further press, so close() releases them all.
        self._held_buttons = []
        self._held_keys = []
        try:
            self._connect_input()
        except FileNotFoundError:
            pass  # reported when input is first wanted
        self._atspi_ready = False

    # ---- KWin scripts -----------------------------------------------------------------------

    def _on_report(self, connection, sender, path, interface, method, parameters, invocation):
        token, payload = parameters.unpack()
        self._reports[token] = payload
        invocation.return_value(None)

    def kwin_script(self, body, timeout=10):
        """Runs BODY (JavaScript, the body of a function whose return value is wanted) as a KWin
        script and returns that value (through JSON). Raises RuntimeError on a script error."""
        token = uuid.uuid4().hex
        plugin = "quelvo-" + token
        source = (
            "(function () { var answer; try { answer = { value: (function () { %s })() }; }"
            " catch (e) { answer = { error: String(e) }; }"
            " callDBus(%s, %s, %s, 'Deliver', %s, JSON.stringify(answer)); })();"
            % (body, json.dumps(self._report_bus.get_unique_name()), json.dumps(REPORT_PATH),
               json.dumps(REPORT_INTERFACE), json.dumps(token)))
        path = os.path.join(self._script_folder, plugin + ".js")
        with open(path, "w") as script:
            script.write(source)
        try:
            number = self._call(KWIN, "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                                GLib.Variant("(ss)", (path, plugin)), "(i)")[0]
            if number < 0:
                raise RuntimeError("KWin did not load the script")
            # KWin 5.27 serves the loaded script at /<number>, KWin 6 at /Scripting/Script<number>.
            try:
                self._call(KWIN, "/%d" % number, "org.kde.kwin.Script", "run", None, None)
            except GLib.Error:
                self._call(KWIN, "/Scripting/Script%d" % number, "org.kde.kwin.Script", "run", None, None)
            deadline = time.monotonic() + timeout
            while token not in self._reports:
                if time.monotonic() >= deadline:
                    raise TimeoutError("the KWin script gave no answer within %s s" % timeout)
                if not self._context.iteration(False):
                    time.sleep(0.005)
        finally:
            try:
                self._call(KWIN, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                           GLib.Variant("(s)", (plugin,)), "(b)")
            except GLib.Error:
                pass
            os.unlink(path)
        answer = json.loads(self._reports.pop(token))
        if "error" in answer:
            raise RuntimeError("KWin script failed: " + answer["error"])
        return answer.get("value")

    def _call(self, name, path, interface, method, parameters, reply_type, timeout_ms=10000, bus=None):
        reply = (bus or self._bus).call_sync(
            name, path, interface, method, parameters,
            GLib.VariantType(reply_type) if reply_type else None, Gio.DBusCallFlags.NONE, timeout_ms, None)
        return reply.unpack() if reply is not None else None

    # ---- Windows ------------------------------------------------------------------------------

    def all_windows(self):
        """Every window KWin manages (the desktop, the panel, notification popups too), as KWin
        reports it: frame/buffer rects, flags, layer (KWin's stacking layer: 0 desktop, 2 normal,
        3 dock, 5 notification, 6 active full-screen, 8 critical notification, 9 on-screen
        display) and stacking_index (the window's stackingOrder: its place in KWin's stacking order, higher is in front)."""
        return self.kwin_script(WINDOW_LIST_SCRIPT)

    @staticmethod
    def _window_dict(raw):
        frame, buffer = _rect(raw["frame"]), _rect(raw["buffer"])
        # A title bar or border of KWin's own makes the frame larger than the program's surface,
        # around it; a program that draws its own (shadows) has a buffer larger than its frame.
        server_decorated = frame != buffer and _contains(frame, buffer)
        title = re.sub(r" <\d+>$", "", raw["caption"])  # KWin numbers windows of equal titles
        return {
            "title": title, "caption": raw["caption"],
            "app_id": raw["desktop_file_name"] or raw["resource_class"], "resource_class": raw["resource_class"],
            "pid": raw["pid"], "frame": frame, "client": buffer, "server_decorated": server_decorated,
            "fullscreen": raw["full_screen"], "minimized": raw["minimized"], "active": raw["active"],
            "xwayland": raw["x11_window_id"] != 0, "layer": raw["layer"], "stacking_index": raw["stacking_index"],
            "keep_above": raw["keep_above"], "internal_id": raw["internal_id"], "dialog": raw["dialog"],
        }

    def windows(self):
        """The normal top-level windows (and dialogs), one dict each: title, app_id, pid, frame and
        client (x, y, w, h), server_decorated, fullscreen, minimized, active, xwayland, and
        layer/stacking_index/internal_id/keep_above/dialog besides."""
        return [self._window_dict(raw) for raw in self.all_windows() if raw["normal"] or raw["dialog"]]

    @staticmethod
    def _matches(window, pid_or_app_id):
        if isinstance(pid_or_app_id, int):
            return window["pid"] == pid_or_app_id
        return pid_or_app_id in (window["app_id"], window["resource_class"])

    def wait_window(self, pid_or_app_id, predicate=None, timeout=20):
        """The first window of that process id (int) or app id (str) for which predicate(window)
        holds (any, without one); polls KWin until the timeout, then raises TimeoutError."""
        def found():
            for window in self.windows():
                if self._matches(window, pid_or_app_id) and (predicate is None or predicate(window)):
                    return window
            return None
        return _poll(found, timeout, interval=0.1, what="a window of %r" % (pid_or_app_id,))

    def activate(self, pid_or_app_id, timeout=10):
        """Brings the window forward and gives it focus as KWin's own scripts may (unminimise,
        workspace.activeClient), then waits until KWin reports it active; returns its dict."""
        key = json.dumps(pid_or_app_id)
        self.kwin_script(
            "var key = %s; var list = workspace.clientList();"
            " for (var i = 0; i < list.length; ++i) { var c = list[i];"
            "  if (!c.normalWindow) continue;"
            "  if (typeof key === 'number' ? c.pid === key : (c.desktopFileName === key || c.resourceClass === key)) {"
            "   c.minimized = false; workspace.activeClient = c; return true; } }"
            " return false;" % key)
        return self.wait_window(pid_or_app_id, lambda w: w["active"], timeout)

    def interactive_move_active(self):
        """Whether KWin is moving or resizing a window interactively now (a drag of its title)."""
        return self.kwin_script(
            "var list = workspace.clientList();"
            " for (var i = 0; i < list.length; ++i) { if (list[i].move || list[i].resize) return true; }"
            " return false;")

    # ---- Screen -------------------------------------------------------------------------------

    def screenshot(self, path):
        """Writes a PNG of the whole screen, taken by KWin's ScreenShot2 interface; returns path."""
        reader_end, writer_end = os.pipe()
        chunks = []
        reader = threading.Thread(target=lambda: self._drain(reader_end, chunks))
        reader.start()
        try:
            descriptors = Gio.UnixFDList.new()
            index = descriptors.append(writer_end)
            os.close(writer_end)
            options = {"include-cursor": GLib.Variant("b", False), "native-resolution": GLib.Variant("b", True)}
            reply, _ = self._bus.call_with_unix_fd_list_sync(
                KWIN, "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
                GLib.Variant("(a{sv}h)", (options, index)), GLib.VariantType("(a{sv})"),
                Gio.DBusCallFlags.NONE, 20000, descriptors, None)
            descriptors = None  # closes this process's copy of the pipe's writing end
        finally:
            reader.join(20)
        details = reply.unpack()[0]
        data = b"".join(chunks)
        width, height, stride = details["width"], details["height"], details["stride"]
        if details.get("format") not in (4, 5, 6):  # QImage RGB32, ARGB32, ARGB32_Premultiplied
            raise RuntimeError("unexpected screenshot format %r" % details)
        if len(data) < stride * height:
            raise RuntimeError("short screenshot: %d bytes for %r" % (len(data), details))
        if stride != width * 4:
            data = b"".join(data[row * stride:row * stride + width * 4] for row in range(height))
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]  # B G R A in memory
        picture = GdkPixbuf.Pixbuf.new_from_bytes(
            GLib.Bytes.new(bytes(rgb)), GdkPixbuf.Colorspace.RGB, False, 8, width, height, width * 3)
        picture.savev(path, "png", [], [])
        return path

    @staticmethod
    def _drain(descriptor, chunks):
        with os.fdopen(descriptor, "rb") as stream:
            while True:
                chunk = stream.read(1 << 20)
                if not chunk:
                    return
                chunks.append(chunk)

    @staticmethod
    def pixel(path, x, y):
        """(r, g, b) of the pixel at x, y of a PNG."""
        picture = GdkPixbuf.Pixbuf.new_from_file(path)
        data = picture.get_pixels()
        offset = y * picture.get_rowstride() + x * picture.get_n_channels()
        return tuple(data[offset:offset + 3])

    # ---- Input --------------------------------------------------------------------------------

    def _connect_input(self):
        self._input = subprocess.Popen([_find_fake_input_client()], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True, bufsize=1)
        first = self._input.stdout.readline().strip()
        if first != "ready":
            raise RuntimeError("the fake-input client did not start: %r" % first)

    def _send(self, command):
        if self._input is None:
            self._connect_input()
        self._input.stdin.write(command + "\n")
        self._input.stdin.flush()
        answer = self._input.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError("fake input %r: %r" % (command, answer))

    def key(self, combo):
        """Presses and releases a key or a combination: "F11", "Escape", "alt+F4", "ctrl+shift+q"."""
        codes = []
        for name in combo.split("+"):
            code = KEY_CODES.get(name.strip().lower())
            if code is None:
                raise ValueError("unknown key %r" % name)
            codes.append(code)
        try:
            for code in codes:
                self._held_keys.append(code)
                self._send("key %d 1" % code)
        finally:
            self._release_keys()

    def _release_keys(self):
        while self._held_keys:
            self._send("key %d 0" % self._held_keys.pop())

    def pointer_move(self, x, y):
        """Moves the pointer to absolute screen coordinates."""
        self._send("motion %s %s" % (x, y))

    def button_press(self, button=BTN_LEFT):
        """Presses a pointer button (evdev code, left by default) and holds it."""
        self._held_buttons.append(button)
        self._send("button %d 1" % button)

    def button_release(self, button=BTN_LEFT):
        self._send("button %d 0" % button)
        if button in self._held_buttons:
            self._held_buttons.remove(button)

    def click(self, x, y, button=BTN_LEFT):
        self.pointer_move(x, y)
        self.button_press(button)
        self.button_release(button)

    def drag(self, start, end, steps=20, window_move=None, timeout=5):
        """Presses at start, moves to end in steps, releases there.
        A press on a title bar starts a window move (xdg_toplevel.move) only once the program has
        read it, later than the next events arrive: the steps wait for KWin's interactive move.
        window_move=True: it must start (polled until the timeout, TimeoutError without);
        None (the default): the steps wait for it at most a second, and go on without it (a drag
        inside a window's content); False: the steps follow the press at once."""
        self.pointer_move(*start)
        self.button_press()
        try:
            if window_move or window_move is None:
                try:
                    _poll(self.interactive_move_active, timeout if window_move else 1.0, 0.02,
                          "KWin's interactive window move")
                except TimeoutError:
                    if window_move:
                        raise
            for step in range(1, steps + 1):
                self.pointer_move(start[0] + (end[0] - start[0]) * step / steps,
                                  start[1] + (end[1] - start[1]) * step / steps)
        finally:
            self.button_release()

    # ---- plasmashell's accessibility tree ------------------------------------------------------

    def _plasmashell(self):
        if not self._atspi_ready:
            Atspi.init()
            self._atspi_ready = True
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            try:
                if application is not None and application.get_name() == "plasmashell":
                    return application
            except GLib.Error:
                continue
        return None

    @staticmethod
    def _walk(node, depth=0, limit=30):
        """(node, depth) for node and its descendants, skipping those that vanish while read."""
        yield node, depth
        if depth >= limit:
            return
        try:
            count = node.get_child_count()
        except GLib.Error:
            return
        for index in range(count):
            try:
                child = node.get_child_at_index(index)
            except GLib.Error:
                continue
            if child is not None:
                yield from Plasma._walk(child, depth + 1, limit)

    @staticmethod
    def _describe(node):
        try:
            states = node.get_state_set()
            extents = node.get_extents(Atspi.CoordType.SCREEN)
            return {
                "role": node.get_role_name(), "name": node.get_name() or "",
                "description": node.get_description() or "",
                "showing": states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE),
                "rect": (extents.x, extents.y, extents.width, extents.height),
            }
        except GLib.Error:
            return None

    def _panel_frames(self):
        """plasmashell's frames: (frame node, description) for each top-level frame."""
        shell = self._plasmashell()
        if shell is None:
            return []
        frames = []
        for index in range(shell.get_child_count()):
            frame = shell.get_child_at_index(index)
            described = frame is not None and self._describe(frame)
            if described:
                frames.append((frame, described))
        return frames

    # ---- Tray ---------------------------------------------------------------------------------

    def status_notifier_items(self):
        """What registered with the StatusNotifierWatcher: dicts with service, id, title, status."""
        try:
            registered = self._call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                    "org.freedesktop.DBus.Properties", "Get",
                                    GLib.Variant("(ss)", ("org.kde.StatusNotifierWatcher",
                                                          "RegisteredStatusNotifierItems")), "(v)")[0]
        except GLib.Error:
            return []
        items = []
        for entry in registered:
            service, _, path = entry.partition("/")
            path = "/" + path if path else "/StatusNotifierItem"
            try:
                values = self._call(service, path, "org.freedesktop.DBus.Properties", "GetAll",
                                    GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})", 3000)[0]
            except GLib.Error:
                values = {}
            tooltip = values.get("ToolTip")
            items.append({"service": entry, "id": values.get("Id", ""), "title": values.get("Title", ""),
                          "status": values.get("Status", ""),
                          "tooltip_title": tooltip[2] if tooltip else ""})
        return items

    def _tray_entries(self):
        """The system tray's entries in plasmashell's tree: its icons in the panel (the buttons in
        the row of the tray's expander button, to its left: the task manager's buttons, which may
        bear the same names, are taller) and the hidden items listed in the expander's popup."""
        entries = []
        for frame, described in self._panel_frames():
            rect = described["rect"]
            nodes = [(node, self._describe(node)) for node, _ in self._walk(frame)]
            buttons = [d for _, d in nodes if d and d["role"] == "push button" and d["name"]]
            if described["showing"] and rect[3] < 200 and rect[2] > 400:  # the panel's strip
                expander = next((b for b in buttons if b["name"] == "Expand System Tray"), None)
                if expander is None:
                    continue
                ex, ey, _, eh = expander["rect"]
                for button in buttons:
                    bx, by, _, bh = button["rect"]
                    if button is not expander and by == ey and bh == eh and bx < ex:
                        entries.append(dict(button, where="panel"))
            elif any(d and d["role"] == "label" and d["name"] == "Status and Notifications" for _, d in nodes[:12]):
                entries.extend(dict(b, where="tray popup") for b in buttons)
        return entries

    def tray_items(self):
        """The system tray's items as plasmashell shows them: one dict per StatusNotifierItem the
        tray holds (id, title, status, service, shown: an icon visible in the panel now,
        in_popup: listed among the hidden items of the tray's expander, accessible_name). An item
        that registered but that the tray does not hold is left out."""
        entries = self._tray_entries()
        result = []
        for item in self.status_notifier_items():
            names = {n for n in (item["title"], item["tooltip_title"], item["id"]) if n}
            held = [e for e in entries if e["name"] in names]
            if not held:
                continue
            shown = [e for e in held if e["where"] == "panel" and e["showing"]]
            result.append(dict(item, shown=bool(shown), in_popup=any(e["where"] == "tray popup" for e in held),
                               accessible_name=held[0]["name"], rect=(shown or held)[0]["rect"]))
        return result

    def wait_tray_item(self, predicate, timeout=20):
        """The first tray item for which predicate(item) holds, polled until the timeout."""
        return _poll(lambda: next((i for i in self.tray_items() if predicate(i)), None), timeout, 0.2,
                     "a tray item")

    # ---- Notifications -----------------------------------------------------------------------

    def _notification_nodes(self):
        """plasmashell's notification entries (role "notification"): popups and history."""
        found = []
        for frame, described in self._panel_frames():
            for node, _ in self._walk(frame):
                d = self._describe(node)
                if d and d["role"] == "notification":
                    # The description reads "<body>  from <application>" (empty parts left out).
                    body, _, app = d["description"].rpartition(" from ")
                    if not _:
                        body, app = d["description"], ""
                    d.update(summary=d["name"], body=body.strip(), app_name=app.strip(),
                             frame_rect=described["rect"], frame_showing=described["showing"])
                    found.append(d)
        return found

    def notification_record(self):
        """What the notification server was asked and answered in this session, from the
        recorder the session script runs (QUELVO_PLASMA_SESSION/logs/notifications.jsonl): one dict
        per notification the server accepted: app_name, summary, body, urgency, id, closed_reason
        (None while open; 1 expired, 2 dismissed, 3 closed by a call)."""
        folder = os.environ.get("QUELVO_PLASMA_SESSION")
        path = folder and os.path.join(folder, "logs", "notifications.jsonl")
        if not path or not os.path.exists(path):
            return []
        asked, accepted = {}, {}
        with open(path, encoding="utf-8") as record:
            for line in record:
                try:
                    event = json.loads(line)
                except ValueError:
                    continue  # a line still being written
                key = (event.get("sender"), event.get("serial"))
                if event["event"] == "notify":
                    asked[key] = event
                elif event["event"] == "accepted" and key in asked:
                    entry = dict(asked.pop(key), id=event["id"], closed_reason=None)
                    for field in ("event", "sender", "serial"):
                        entry.pop(field, None)
                    # A notification that replaces another takes its place (and its id).
                    accepted[event["id"]] = entry
                elif event["event"] == "closed" and event["id"] in accepted:
                    accepted[event["id"]]["closed_reason"] = event["reason"]
        return list(accepted.values())

    def notifications(self):
        """The notifications plasmashell has shown in this session: those it shows now (its
        popups, read from its accessibility tree: on_screen True) and those it accepted before
        (the session's record of its answers on the bus: on_screen False, closed_reason set once
        it closed them). Dicts app_name, summary, body, on_screen, closed_reason. (plasmashell's
        own history list is built only while its applet's popup is open, so it is not read.)
        Plasma keeps its popups up while the user is idle: without input they do not expire."""
        shown = [{"app_name": n["app_name"], "summary": n["summary"], "body": n["body"],
                  "on_screen": n["showing"], "closed_reason": None} for n in self._notification_nodes()]
        seen = {(n["app_name"], n["summary"], n["body"]) for n in shown}
        for entry in self.notification_record():
            if (entry["app_name"], entry["summary"], entry["body"]) not in seen:
                shown.append({"app_name": entry["app_name"], "summary": entry["summary"], "body": entry["body"],
                              "on_screen": False, "closed_reason": entry["closed_reason"]})
        return shown

    def notification_popups(self, window=None):
        """The notification popups on screen now: dicts app_name, summary, body, rect (x, y, w, h),
        layer, stacking_index and, given a window dict (from windows()), above: whether KWin
        stacks the popup above that window (the user sees it), covered: whether the window
        overlaps it from above."""
        texts = [n for n in self._notification_nodes() if n["showing"]]
        everything = self.all_windows()
        popups = []
        reference = None
        if window is not None:
            reference = next((w for w in everything if w["internal_id"] == window.get("internal_id")), None)
        for raw in everything:
            if not (raw["notification"] or raw["critical_notification"]) or raw["hidden"]:
                continue
            rect = _rect(raw["frame"])
            text = next((t for t in texts if _contains(rect, t["frame_rect"]) or t["frame_rect"] == rect), None)
            popup = {"app_name": text["app_name"] if text else "", "summary": text["summary"] if text else "",
                     "body": text["body"] if text else "", "rect": rect, "layer": raw["layer"],
                     "stacking_index": raw["stacking_index"], "critical": raw["critical_notification"]}
            if reference is not None:
                above = raw["stacking_index"] > reference["stacking_index"]
                popup["above"] = above
                popup["covered"] = not above and _overlap(rect, _rect(reference["frame"]))
            popups.append(popup)
        return popups

    # ---- Media controls ------------------------------------------------------------------------

    def _mpris_players(self):
        names = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListNames", None, "(as)")[0]
        players = []
        for name in sorted(n for n in names if n.startswith("org.mpris.MediaPlayer2.")):
            def get(interface):
                try:
                    return self._call(name, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "GetAll",
                                      GLib.Variant("(s)", (interface,)), "(a{sv})", 3000)[0]
                except GLib.Error:
                    return {}
            root, player = get("org.mpris.MediaPlayer2"), get("org.mpris.MediaPlayer2.Player")
            metadata = player.get("Metadata", {})
            artist = metadata.get("xesam:artist", [])
            players.append({"bus_name": name, "identity": root.get("Identity", ""),
                            "title": metadata.get("xesam:title", ""),
                            "artist": ", ".join(artist) if isinstance(artist, list) else str(artist),
                            "status": player.get("PlaybackStatus", "")})
        return players

    def media_players(self):
        """The media players as plasmashell's media controller sees them: the MPRIS players on the
        session bus (identity, title, artist, status, bus_name) with shown_in_tray: whether the
        tray's media controller entry names this player's title or identity."""
        entries = self._tray_entries()
        players = self._mpris_players()
        for player in players:
            keys = [k for k in (player["title"], player["identity"]) if k]
            player["shown_in_tray"] = any(any(k in e["name"] or k in e["description"] for k in keys)
                                          for e in entries)
        return players

    # ---- End ------------------------------------------------------------------------------------

    def close(self):
        """Releases what is still pressed, ends the fake-input client, drops its bus object."""
        if self._input is not None:
            try:
                self._release_keys()
                while self._held_buttons:
                    self.button_release(self._held_buttons[-1])
            except (OSError, RuntimeError):
                pass
            try:
                self._input.stdin.close()
                self._input.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                self._input.kill()
                self._input.wait()
            self._input = None
        if self._report_registration:
            self._report_bus.unregister_object(self._report_registration)
            self._report_registration = 0
        self._report_bus.close_sync(None)
        try:
            os.rmdir(self._script_folder)
        except OSError:
            pass


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def record_notifications(path):
    """Writes, one JSON line each, what the session's notification server was asked to show and
    what it answered: {"event": "notify", "sender", "serial", "app_name", "summary", "body",
    "urgency", "replaces_id", "timeout"}, {"event": "accepted", "sender", "serial", "id"} (the
    server's reply), {"event": "refused", "sender", "serial", "error"}, {"event": "closed", "id",
    "reason"} (1 expired, 2 dismissed by the user, 3 closed by a call, 4 other). Runs until ended;
    the session script starts it before the notification server, as a bus monitor."""
    bus = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    rules = ["type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
             "type='signal',interface='org.freedesktop.Notifications',member='NotificationClosed'",
             "type='method_return'", "type='error'"]
    output = open(path, "a", buffering=1)
    calls = set()
    lock = threading.Lock()

    def write(record):
        with lock:
            output.write(json.dumps(record, ensure_ascii=False) + "\n")

    def on_message(connection, message, incoming):
        kind = message.get_message_type()
        if not incoming or message.get_destination() == connection.get_unique_name():
            return message  # this connection's own call (BecomeMonitor) and the bus's answer
        if kind == Gio.DBusMessageType.METHOD_CALL and message.get_member() == "Notify":
            body = message.get_body()
            if body is not None and body.get_type_string() == "(susssasa{sv}i)":
                app, replaces, _, summary, text, _, hints, timeout = body.unpack()
                calls.add((message.get_sender(), message.get_serial()))
                write({"event": "notify", "sender": message.get_sender(), "serial": message.get_serial(),
                       "app_name": app, "replaces_id": replaces, "summary": summary, "body": text,
                       "urgency": hints.get("urgency", 1), "timeout": timeout})
        elif kind in (Gio.DBusMessageType.METHOD_RETURN, Gio.DBusMessageType.ERROR):
            key = (message.get_destination(), message.get_reply_serial())
            if key in calls:
                calls.discard(key)
                if kind == Gio.DBusMessageType.METHOD_RETURN:
                    body = message.get_body()
                    write({"event": "accepted", "sender": key[0], "serial": key[1],
                           "id": body.unpack()[0] if body is not None else None})
                else:
                    write({"event": "refused", "sender": key[0], "serial": key[1],
                           "error": message.get_error_name()})
        elif kind == Gio.DBusMessageType.SIGNAL and message.get_member() == "NotificationClosed":
            body = message.get_body()
            if body is not None and body.get_type_string() == "(uu)":
                identifier, reason = body.unpack()
                write({"event": "closed", "id": identifier, "reason": reason})
        return None  # a monitor only looks: the messages seen go no further here

    bus.add_filter(on_message)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                  "BecomeMonitor", GLib.Variant("(asu)", (rules, 0)), None, Gio.DBusCallFlags.NONE, 5000, None)
    write({"event": "recording"})
    GLib.MainLoop().run()


if __name__ == "__main__" and sys.argv[1:2] == ["record-notifications"] and len(sys.argv) == 3:
    record_notifications(sys.argv[2])

if __name__ == "__main__" and sys.argv[1:2] == ["selfcheck"]:
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from plasma_selfcheck import main  # noqa: E402
    sys.exit(main(Plasma))
