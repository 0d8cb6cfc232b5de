#!/usr/bin/python3
"""Sees and drives a GNOME Shell 43 test desktop (scripts/gnome-shell-session.sh) through the
shell's own interfaces, for the desktop checks.

Run inside the session's environment (`scripts/gnome-shell-session.sh run DIR ...`). The shell runs
in its unsafe mode, so org.gnome.Shell.Eval answers: the functions of gnome_shell_probe.js are
installed into the shell once (the session script installs them when it starts, so the record of
notifications covers the whole session) and read its windows (Meta.Window), its panel (the
AppIndicator extension's buttons), its message tray and date menu, and drive its seat through
Clutter virtual input devices: input the shell routes like a real keyboard's and mouse's. Pictures
come from org.gnome.Shell.Screenshot.

    /usr/bin/python3 tests/desktops/gnome_shell.py selfcheck
"""
import json
import os
import queue
import subprocess
import sys
import threading
import time

try:
    import gi
except ImportError:  # a python3 without the system's GObject bindings (e.g. a pyenv shim)
    if __name__ == '__main__' and os.path.exists('/usr/bin/python3') and sys.executable != '/usr/bin/python3':
        os.execv('/usr/bin/python3', ['/usr/bin/python3', *sys.argv])
    raise
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

from waiting import poll  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, 'gnome_shell_probe.js')

# Key names of a combination ("alt+F4") that are not key symbol names themselves.
MODIFIERS = {
    'alt': 'Alt_L', 'ctrl': 'Control_L', 'control': 'Control_L', 'shift': 'Shift_L',
    'super': 'Super_L', 'meta': 'Super_L', 'win': 'Super_L',
}
KEY_ALIASES = {'esc': 'Escape', 'enter': 'Return', 'return': 'Return', 'space': 'space', 'tab': 'Tab'}

BUTTONS = {'left': 1, 'middle': 2, 'right': 3}


class ShellError(RuntimeError):
    """The shell refused or threw in an Eval call."""




def _matches(window, target):
    if isinstance(target, int):
        return window['pid'] == target
    names = {window['app_id'], window['wm_class_instance'], window['gtk_application_id'],
             window['sandboxed_app_id']}
    if window['shell_app_id']:
        names.add(window['shell_app_id'].removesuffix('.desktop'))
    return target in names


class GnomeShell:
    """The GNOME Shell of the current session, as the desktop checks see it.

    Rectangles are dicts {x, y, w, h} in screen pixels (one 1920x1080 monitor, scale 1)."""

    name = 'gnome-shell'

    def __init__(self, bus=None):
        self._bus = bus or Gio.bus_get_sync(Gio.BusType.SESSION, None)
        with open(PROBE, encoding='utf-8') as probe:
            self._eval(probe.read())

    # --- the shell ------------------------------------------------------------------------------

    def _eval(self, code, timeout=10):
        answer = self._bus.call_sync(
            'org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell', 'Eval',
            GLib.Variant('(s)', (code,)), GLib.VariantType('(bs)'), Gio.DBusCallFlags.NONE,
            int(timeout * 1000), None)
        ok, result = answer.unpack()
        if not ok:
            raise ShellError(result)
        return json.loads(result) if result else None

    def _call(self, function, *args):
        """Calls global.__quelvo.function(args...) in the shell; arguments and result are JSON."""
        arguments = ', '.join(json.dumps(a) for a in args)
        return self._eval(f'global.__quelvo.{function}({arguments})')

    def eval(self, code):
        """Evaluates JavaScript in the shell (org.gnome.Shell.Eval); returns its JSON result."""
        return self._eval(code)

    def desktop(self):
        """The shell's state: overview open, modal count, pointer, full-screen primary monitor."""
        return self._call('desktop')

    # --- windows --------------------------------------------------------------------------------

    def windows(self, all_types=False):
        """One dict per normal toplevel window (all_types: dialogs, utilities, splashes too):
        title, app_id (Wayland app id, or the X11 WM_CLASS class), pid, frame (what the shell draws,
        its own decoration included), client (the program's own area: the frame less the shell's
        decoration), buffer (the whole surface, shadows included), server_decorated, fullscreen,
        maximized, minimized, active, above, xwayland, shown (its actor is drawn), and id, type,
        wm_class_instance, gtk_application_id, shell_app_id (the shell's match to a desktop entry)."""
        return self._call('windows', all_types)

    def find_window(self, target, all_types=False):
        """The first window of a pid (int) or app id (str), or None."""
        return next((w for w in self.windows(all_types) if _matches(w, target)), None)

    def wait_window(self, pid_or_app_id, predicate=None, timeout=20, all_types=False):
        """Waits for a window of that pid or app id for which predicate(window) holds; returns it."""
        def found():
            for window in self.windows(all_types):
                if _matches(window, pid_or_app_id) and (predicate is None or predicate(window)):
                    return window
            return None
        return poll(found, timeout, what=f'a window of {pid_or_app_id!r}')

    def wait_no_window(self, pid_or_app_id, timeout=20):
        """Waits until that pid or app id has no window left."""
        poll(lambda: self.find_window(pid_or_app_id, all_types=True) is None, timeout,
             what=f'the end of the windows of {pid_or_app_id!r}')

    def activate(self, pid_or_app_id, timeout=10):
        """Brings the window forward and focuses it as the shell does for the overview or Alt+Tab
        (Main.activateWindow); returns the window once it is active."""
        window = self.wait_window(pid_or_app_id, timeout=timeout)
        if not self._call('activate', window['id']):
            raise ShellError(f'window {window["id"]} went away')
        return self.wait_window(pid_or_app_id, lambda w: w['id'] == window['id'] and w['active'], timeout)

    # --- pictures -------------------------------------------------------------------------------

    def screenshot(self, path):
        """Writes a PNG of the whole screen through org.gnome.Shell.Screenshot; returns its path."""
        path = os.path.abspath(path)
        answer = self._bus.call_sync(
            'org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
            'Screenshot', GLib.Variant('(bbs)', (False, False, path)), GLib.VariantType('(bs)'),
            Gio.DBusCallFlags.NONE, 30000, None)
        ok, written = answer.unpack()
        if not ok:
            raise ShellError(f'the shell took no screenshot into {path}')
        return written

    @staticmethod
    def pixel(path, x, y):
        """(r, g, b) of the PNG at path at (x, y)."""
        picture = GdkPixbuf.Pixbuf.new_from_file(path)
        if not (0 <= x < picture.get_width() and 0 <= y < picture.get_height()):
            raise ValueError(f'({x}, {y}) is outside the {picture.get_width()}x{picture.get_height()} picture')
        offset = y * picture.get_rowstride() + x * picture.get_n_channels()
        data = picture.get_pixels()
        return tuple(data[offset:offset + 3])

    # --- input ----------------------------------------------------------------------------------

    @staticmethod
    def key_names(combo):
        """The key symbol names of a combination: "alt+F4" -> ["Alt_L", "F4"]."""
        names = []
        for part in combo.split('+'):
            part = part.strip()
            lower = part.lower()
            names.append(MODIFIERS.get(lower) or KEY_ALIASES.get(lower) or part)
        return names

    def key(self, combo):
        """Presses and releases a combination ("F11", "Escape", "alt+F4", "ctrl+shift+a") on the
        shell's virtual keyboard: the shell's key bindings see it first, then the focused window."""
        self._call('keys', self.key_names(combo))

    def key_down(self, combo):
        """Presses a combination's keys and holds them (key_up releases them)."""
        self._call('keys', self.key_names(combo), True, False)

    def key_up(self, combo):
        self._call('keys', self.key_names(combo), False, True)

    def pointer(self):
        """The pointer's position (x, y) as the shell has it."""
        return tuple(self.desktop()['pointer'])

    def pointer_move(self, x, y, timeout=5):
        """Moves the pointer to (x, y) on the screen; returns once the shell has it there."""
        x, y = int(x), int(y)
        self._call('pointerMove', x, y)
        poll(lambda: self.pointer() == (x, y), timeout, what=f'the pointer at ({x}, {y})')

    def button_press(self, button='left'):
        self._call('button', BUTTONS.get(button, button), True)

    def button_release(self, button='left'):
        self._call('button', BUTTONS.get(button, button), False)

    def _approach(self, x, y):
        # Comes to rest on the point from a pixel beside it: the window under it has the pointer
        # (entered) before the button goes down, as under a hand.
        self.pointer_move(x - 1 if x > 0 else x + 1, y)
        self.pointer_move(x, y)

    def click(self, x, y, button='left'):
        self._approach(x, y)
        self.button_press(button)
        self.button_release(button)

    def drag(self, start, end, steps=12, button='left'):
        """Presses at start, moves to end in steps (each one reached before the next), releases."""
        (x1, y1), (x2, y2) = start, end
        self._approach(x1, y1)
        self.button_press(button)
        for step in range(1, steps + 1):
            self.pointer_move(x1 + (x2 - x1) * step / steps, y1 + (y2 - y1) * step / steps)
        self.button_release(button)

    # --- tray -----------------------------------------------------------------------------------

    def tray_items(self, include_hidden=False):
        """The icons the panel shows for the AppIndicator extension (StatusNotifierItems and XEmbed
        tray icons): id, title, shown, rect, status, ready, menu_path, bus_name, menu_items. An item
        the extension registered but does not show (e.g. one without a menu: see the report) comes
        only with include_hidden, with shown False."""
        items = self._call('trayItems')
        return items if include_hidden else [i for i in items if i['shown']]

    def watcher_items(self):
        """What registered with the StatusNotifierWatcher (the extension's), shown or not."""
        answer = self._bus.call_sync(
            'org.kde.StatusNotifierWatcher', '/StatusNotifierWatcher', 'org.freedesktop.DBus.Properties', 'Get',
            GLib.Variant('(ss)', ('org.kde.StatusNotifierWatcher', 'RegisteredStatusNotifierItems')),
            GLib.VariantType('(v)'), Gio.DBusCallFlags.NONE, 5000, None)
        return list(answer.unpack()[0])

    def wait_tray_item(self, predicate, timeout=20, include_hidden=False):
        """Waits for a tray item for which predicate(item) holds; returns it."""
        return poll(lambda: next((i for i in self.tray_items(include_hidden) if predicate(i)), None),
                    timeout, what='the tray item')

    # --- notifications --------------------------------------------------------------------------

    def notifications(self):
        """Every notification the shell's message tray received this session, oldest first:
        app_name, summary, body, urgency (0 low .. 3 critical), transient, resident, banners (how
        often it came up as a banner), banner_in_fullscreen, banner_now, queued_for_banner (held
        back, e.g. while a window is full screen), in_tray / in_message_list (the date menu's list)."""
        return self._call('notifications')

    def notification_popups(self, window=None):
        """The banner on screen now (GNOME Shell shows one at a time): app_name, summary, body,
        rect, state (showing, shown, hiding), shown (in place and drawn), expanded, body_lines (lines of the body the banner shows: 1 collapsed, where
        line breaks become spaces; expanded, as sent, wrapped, at most 6), body_ellipsized; with a window dict also above_window (the banner is stacked above that
        window's picture) and overlaps_window."""
        return self._call('popups', window['id'] if window else None)

    def clear_notifications(self, timeout=10):
        """Removes every notification from the shell (banner included), as clearing the date
        menu's list does; the record of notifications() keeps them."""
        poll(lambda: self._call('clearNotifications'), timeout, what='the cleared message tray')

    def wait_notification(self, predicate, timeout=20):
        return poll(lambda: next((n for n in self.notifications() if predicate(n)), None),
                    timeout, what='the notification')

    # --- media ----------------------------------------------------------------------------------

    def media_players(self, include_hidden=False):
        """The MPRIS players in the date menu's media section: identity, title, artist, status,
        bus_name, desktop_entry, shown (the shell shows a player only while it says CanPlay)."""
        players = self._call('mediaPlayers')
        return players if include_hidden else [p for p in players if p['shown']]

    def media_play_pause(self, bus_name):
        """Presses the play/pause button of that player in the date menu's media section."""
        if not self._call('mediaPlayPause', bus_name):
            raise ShellError(f'the media section has no player {bus_name}')

    def release_devices(self):
        """Drops the virtual keyboard and pointer. Not done by close(): the session makes them at
        its start, because the seat of a headless shell has no keyboard or pointer of its own and
        its Wayland clients bind theirs only once one appears; a device made later, while a
        program runs, loses the first events sent to that program."""
        self._call('releaseDevices')
        self._eval('imports.system.gc()')

    def close(self):
        """Releases what this object holds (its bus calls end with it; the session's virtual input
        devices stay with the session, see release_devices)."""
        self._bus = None


# --- self-check -----------------------------------------------------------------------------------

def _section(title, value):
    print(f'== {title}')
    print(value if isinstance(value, str) else json.dumps(value, indent=1, sort_keys=True, ensure_ascii=False))
    sys.stdout.flush()


class _Lines:
    """The lines a process prints, read on a thread, waited for with a deadline."""

    def __init__(self, stream):
        self._lines = queue.Queue()
        threading.Thread(target=lambda: [self._lines.put(line.rstrip('\n')) for line in stream], daemon=True).start()

    def wait(self, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self._lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise TimeoutError('the line did not come') from None
            if predicate(line):
                return line


def _notify(summary, body, urgency):
    subprocess.run(['gdbus', 'call', '--session', '--dest', 'org.freedesktop.Notifications',
                    '--object-path', '/org/freedesktop/Notifications', '--method',
                    'org.freedesktop.Notifications.Notify', 'Quelvo selfcheck', '0', '', summary, body, '[]',
                    f"{{'urgency': <byte {urgency}>}}", '5000'], check=True, stdout=subprocess.DEVNULL)


def selfcheck():
    """Drives a stand-in window (gnome_selfcheck_window.py) through every method; prints what it
    sees; exits 1 if a step did not do what it should."""
    shell = GnomeShell()
    window_process = subprocess.Popen([sys.executable, os.path.join(HERE, 'gnome_selfcheck_window.py')],
                                      stdout=subprocess.PIPE, text=True, bufsize=1)
    lines = _Lines(window_process.stdout)
    failures = []

    def check(name, condition):
        if not condition:
            failures.append(name)
        return condition

    try:
        lines.wait(lambda line: line == 'ready', 20)
        shell.wait_window('quelvo-test', lambda w: w['shown'])
        _section('windows()', shell.windows())
        window = shell.activate('quelvo-test')

        frame = window['frame']
        start = (frame['x'] + 200, frame['y'] + 100)
        shell.drag(start, (start[0] + 150, start[1] + 80))
        try:
            moved = shell.wait_window('quelvo-test', lambda w: (w['frame']['x'], w['frame']['y']) ==
                                      (frame['x'] + 150, frame['y'] + 80), timeout=10)
            _section('dragged by (150, 80): frame', moved['frame'])
        except TimeoutError:
            check('drag', False)
            _section('drag FAILED, window now', shell.find_window('quelvo-test'))

        for combo, last_key in (('ctrl+a', 'a'), ('F11', 'F11')):
            shell.key(combo)
            _section(f'key {combo}: the window received', lines.wait(lambda line, k=last_key: line.startswith(f'key {k} ')))
        full = shell.wait_window('quelvo-test', lambda w: w['fullscreen'] and w['frame']['w'] == 1920)
        _section('after F11', {k: full[k] for k in ('frame', 'fullscreen', 'active')})

        # A notification while the window is full screen: the shell holds back the banner of a
        # normal one and shows a critical one.
        _notify('Aviso normal', 'Primera línea del cuerpo\nSegunda línea del cuerpo', 1)
        normal = shell.wait_notification(lambda n: n['summary'] == 'Aviso normal')
        _section('normal notification in full screen', normal)
        check('normal notification held back in full screen', normal['queued_for_banner'] and not normal['banners'])
        _notify('Aviso crítico', 'Primera línea\nSegunda línea\nTercera línea', 2)
        popups = poll(lambda: [p for p in shell.notification_popups(full) if p['summary'] == 'Aviso crítico'
                               and p['shown']], 10, what='the critical banner')
        _section('critical banner over the full-screen window', popups)
        check('critical banner above the full-screen window', popups[0]['above_window'])
        shell.clear_notifications()

        shell.key('Escape')
        lines.wait(lambda line: line.startswith('key Escape '))
        shell.wait_window('quelvo-test', lambda w: not w['fullscreen'] and w['buffer']['w'] == 1378)
        path = os.path.join(os.environ.get('QUELVO_DESKTOP_SESSION', '/tmp'), 'selfcheck.png')
        shell.screenshot(path)
        inside = shell.find_window('quelvo-test')['frame']
        colours = {'background (1900, 1000)': shell.pixel(path, 1900, 1000),
                   'window (+400, +400)': shell.pixel(path, inside['x'] + 400, inside['y'] + 400)}
        _section(f'screenshot {path}', colours)
        check('background colour', colours['background (1900, 1000)'] == (0x34, 0x65, 0xa4))
        check('window colour', colours['window (+400, +400)'] == (0, 0, 0))

        # Each item is decided within about a second (its Menu is read again after 1 s): the one
        # without a Menu property is then dropped.
        shown = poll(lambda: [i['id'] for i in shell.tray_items() if i['id'].startswith('quelvo-selfcheck')]
                     == ['quelvo-selfcheck-menu', 'quelvo-selfcheck-no-dbusmenu'] and shell.tray_items(), 20,
                     what='the two self-check items that have a Menu')
        _section('tray_items()', shown)
        _section('watcher_items()', shell.watcher_items())

        _notify('Aviso tras pantalla completa', 'Una línea\nOtra línea', 1)
        _section('banner of a normal notification', poll(
            lambda: [p for p in shell.notification_popups() if p['summary'] == 'Aviso tras pantalla completa'
                     and p['shown']],
            10, what='the normal banner'))
        _section('notifications()', shell.notifications())
        _section('media_players()', poll(lambda: shell.media_players(), 20, what='the self-check media player'))
    finally:
        window_process.terminate()
        window_process.wait(10)
        shell.close()
    _section('result', 'FAILED: ' + ', '.join(failures) if failures else 'ok')
    return 1 if failures else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['selfcheck']:
        sys.exit(selfcheck())
    print(__doc__)
    sys.exit(2)
