#!/usr/bin/python3
"""The built player on a desktop users run (GNOME Shell or KDE Plasma), seen and driven through
the desktop's own interfaces: its window list, its screenshots, its input devices, its tray, its
notifications and its media controls. Run inside that desktop's session (the session scripts'
`run`); each check starts the bundled site and the player, and stops them at its end.

usage: desktop_checks.py DESKTOP CHECK PLAYER SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT DESKTOP_ID CLIP
  DESKTOP: gnome or plasma; CHECK: one of the names in CHECKS.
Exit status 0 when the check held, 1 when it did not (what was seen is printed).
"""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile

from waiting import poll

HERE = pathlib.Path(__file__).resolve().parent
TOOLS = HERE.parent / "tools"

WINDOW_SIZE = (1378, 806)
SCREEN_SIZE = (1920, 1080)
# The desktop's background behind every window, as the session scripts set it.
BACKGROUND = (0x34, 0x65, 0xA4)
TITLE_BAR_HEIGHT = 32


class Picture:
    """A screenshot, read once."""

    def __init__(self, desktop, path):
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf
        desktop.screenshot(str(path))
        self.picture = GdkPixbuf.Pixbuf.new_from_file(str(path))
        self.data = self.picture.get_pixels()

    def __call__(self, x, y):
        """(r, g, b) at (x, y) on the screen."""
        offset = y * self.picture.get_rowstride() + x * self.picture.get_n_channels()
        return tuple(self.data[offset:offset + 3])


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(condition, timeout, what):
    """Polls `condition` until it returns something true, which it returns; fails at the limit."""
    try:
        return poll(condition, timeout, 0.1, what)
    except TimeoutError:
        raise CheckFailed(f"waited {timeout} s for {what}") from None


def rect(area):
    """(x, y, width, height) of a rectangle as a desktop module gives it: a sequence, or a dict
    with x, y and w or width, h or height."""
    if isinstance(area, dict):
        return (area["x"], area["y"], area.get("w", area.get("width")), area.get("h", area.get("height")))
    return tuple(area)


def size(area):
    return rect(area)[2:]


def near(colour, wanted, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def desktop_named(name):
    if name == "gnome":
        from gnome_shell import GnomeShell
        return GnomeShell()
    if name == "plasma":
        from plasma import Plasma
        return Plasma()
    raise SystemExit(f"no desktop named {name}")


class Player:
    """The bundled site on the test ports and the built player against it, with a page of the
    check's own if it gives one."""

    def __init__(self, arguments, work, page=None):
        self.arguments = arguments
        self.work = work
        site_command = [arguments.site, "--https-port", arguments.https_port, "--probe-port", arguments.probe_port,
                        "--cert", f"{arguments.certificates}/localhost-cert.pem",
                        "--key", f"{arguments.certificates}/localhost-key.pem",
                        "--site-file", f"/QuelvoPlayerFinal/media/clip.webm={arguments.clip}"]
        if page is not None:
            page_file = work / "page.html"
            page_file.write_text(page)
            site_command += ["--player-page", str(page_file)]
        self.site_log = work / "site.log"
        self.site = subprocess.Popen(site_command, stdout=self.site_log.open("w"), stderr=subprocess.STDOUT)
        self.log = work / "player.log"
        self.process = None
        try:
            wait_for(lambda: "ready" in self.site_log.read_text(), 10, "the site")
            self.process = subprocess.Popen([arguments.player], stdout=self.log.open("w"), stderr=subprocess.STDOUT)
        except BaseException:
            self.stop()
            raise
        self.pid = self.process.pid

    def ended(self):
        return self.process.poll() is not None

    def stop(self):
        for process in (self.process, self.site):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGKILL)
                process.wait()

    def describe(self):
        return self.log.read_text(errors="replace")[-3000:]


def player_window(desktop, player, predicate=None, what="the player's window"):
    seen = []

    def found():
        expect(not player.ended(), f"the player ended early:\n{player.describe()}")
        seen[:] = [window for window in desktop.windows() if window["pid"] == player.pid]
        return next((window for window in seen if predicate is None or predicate(window)), None)
    try:
        return wait_for(found, 60, what)
    except CheckFailed as failure:
        raise CheckFailed(f"{failure}; the player's windows: {seen}")


def page_shown(desktop, player):
    """The player's window once its page has loaded: the page's title is the window's."""
    return player_window(desktop, player, lambda w: w["title"].startswith("Quelvo Player - "), "the page's title")


def tool(name, *arguments, timeout=60):
    return subprocess.run([sys.executable, str(TOOLS / name), *map(str, arguments)], capture_output=True, text=True,
                          timeout=timeout)


# --- the checks ---------------------------------------------------------------------------------

def check_window(desktop, player, arguments):
    """One window, at its design size, named by the desktop id as the desktop file is, decorated by
    the program alone: no title bar of the desktop's around the program's own."""
    window = page_shown(desktop, player)
    print("window:", window)
    expect(window["app_id"] == arguments.desktop_id, f"app id {window['app_id']!r}, not {arguments.desktop_id!r}")
    expect(not window["xwayland"], "the window runs through Xwayland, not natively")
    expect(size(window["client"]) == WINDOW_SIZE, f"the window is {size(window['client'])}, not {WINDOW_SIZE}")
    expect(not window["server_decorated"], "the desktop draws a title bar of its own around the window")
    expect(size(window["frame"]) == WINDOW_SIZE,
           f"the desktop's frame is {size(window['frame'])}: it adds decorations of its own")
    expect(len([w for w in desktop.windows() if w["pid"] == player.pid]) == 1, "more than one window")


def check_corners(desktop, player, arguments):
    """The window's four corners are round: the desktop shows through them, as beside the window,
    while the title bar and the page's edge next to them are the window's black."""
    window = page_shown(desktop, player)
    x, y, width, height = rect(window["client"])
    corners = [(x, y), (x + width - 1, y), (x, y + height - 1), (x + width - 1, y + height - 1)]
    # Inside the rounding, on the title bar and on the black margin around the page.
    inside = [(x + 5, y + 5), (x + width - 6, y + 5), (x + 5, y + height - 6), (x + width - 6, y + height - 6)]
    shot = arguments.work / "corners.png"
    seen = []

    def corners_show_the_desktop():
        picture = Picture(desktop, shot)
        seen[:] = [picture(*point) for point in corners + inside]
        return all(near(colour, BACKGROUND) for colour in seen[:4])

    try:
        wait_for(corners_show_the_desktop, 10, "the desktop behind the corners")
    except CheckFailed:
        raise CheckFailed(f"the corners show {seen[:4]}, not the desktop's {BACKGROUND}")
    for point, colour in zip(inside, seen[4:]):
        expect(near(colour, (0, 0, 0)), f"the window's edge at {point} is {colour}, not black")


def check_title_bar_drag(desktop, player, arguments):
    """Dragging the title bar moves the window with the pointer."""
    window = page_shown(desktop, player)
    desktop.activate(player.pid)
    x, y = rect(window["frame"])[:2]
    grab = (x + 400, y + TITLE_BAR_HEIGHT // 2)
    moved = player_window(desktop, player, lambda w: w["active"], "the window to become active")
    desktop.drag(grab, (grab[0] - 150, grab[1] + 90))
    moved = player_window(desktop, player, lambda w: rect(w["frame"])[:2] != (x, y), "the window to move")
    # The desktop may keep the window inside its work area; the move follows the pointer.
    now = rect(moved["frame"])[:2]
    expect(now[0] < x and now[1] > y, f"the window went from {(x, y)} to {now}")


NOTICE_TITLE = "Pantalla completa"
NOTICE_LINES = ["La aplicación se muestra ahora en Pantalla completa.",
                "Para salir de la pantalla completa, pulse Escape."]


def check_full_screen(desktop, player, arguments):
    """F11 makes the window cover the screen and tells, over the full-screen window, how to leave
    it; Escape gives back the normal window."""
    page_shown(desktop, player)
    desktop.activate(player.pid)
    player_window(desktop, player, lambda w: w["active"], "the window to become active")
    desktop.key("F11")
    full = player_window(desktop, player, lambda w: w["fullscreen"] and size(w["client"]) == SCREEN_SIZE,
                         "full screen over the whole screen")
    print("full screen:", full)

    # The notice is read as a user reads it: its texts where the screen shows them, on top.
    read = tool("read_label.py", player.pid, NOTICE_TITLE, "shown", 20)
    print(read.stdout, read.stderr)
    expect(read.returncode == 0, "no full-screen notice in the program's window")
    text = tool("read_label.py", player.pid, "\r\n".join(NOTICE_LINES), "shown", 20)
    expect(text.returncode == 0, f"the notice's text is not whole:\n{text.stdout}{text.stderr}")
    extents = dict(line.split(":", 1) for line in text.stdout.splitlines() if ":" in line)["extents"]
    left, top, width, height = map(int, extents.split(","))
    picture = Picture(desktop, arguments.work / "notice.png")
    area = [picture(x, y) for x in range(left, left + width) for y in range(top, top + height)]
    expect(any(min(colour) > 160 for colour in area), f"the screen shows no text where the notice's text lies ({extents})")
    expect(not any(near(colour, BACKGROUND, 8) for colour in area), "the desktop shows where the notice lies")

    desktop.key("Escape")
    normal = player_window(desktop, player, lambda w: not w["fullscreen"] and size(w["client"]) == WINDOW_SIZE,
                           "the normal window again")
    print("normal again:", normal)


def check_tray(desktop, player, arguments):
    """The desktop's own tray shows the program's icon."""
    page_shown(desktop, player)

    def shown():
        items = desktop.tray_items()
        return [item for item in items if item.get("shown") and
                ("Quelvo Player" in (item.get("title") or "") or item.get("id") == arguments.desktop_id)]
    try:
        print("tray:", wait_for(shown, 20, "the icon in the tray"))
    except CheckFailed:
        raise CheckFailed(f"the tray shows {desktop.tray_items()}")


def check_farewell(desktop, player, arguments):
    """The desktop's close key asks before the end; on "Si" the desktop shows the farewell and the
    program ends."""
    page_shown(desktop, player)
    desktop.activate(player.pid)
    player_window(desktop, player, lambda w: w["active"], "the window to become active")
    desktop.key("alt+F4")
    answer = tool("answer_dialog.py", player.pid, "Si", 30)
    print(answer.stdout, answer.stderr)
    expect(answer.returncode == 0, "no exit question was answered")
    expect("text:¿Estás seguro de que deseas cerrar la aplicación?" in answer.stdout.splitlines(), "another question")
    wait_for(player.ended, 30, "the player's end")
    expect(player.process.returncode == 0, f"the player ended with {player.process.returncode}")

    def farewell():
        return [n for n in desktop.notifications() if n["summary"] == "Quelvo Player" and
                n["body"].startswith("Gracias por utilizar Quelvo Player.")]
    try:
        print("farewell:", wait_for(farewell, 10, "the farewell"))
    except CheckFailed:
        raise CheckFailed(f"the desktop showed {desktop.notifications()}")


MEDIA_PAGE = """<!DOCTYPE html>
<html lang="es"><head><meta charset="utf-8"><title>Quelvo Player - Reproductor</title></head>
<body style="background: #000">
<script>
navigator.mediaSession.metadata = new MediaMetadata({title: 'Canción de prueba', artist: 'Artista de prueba'});
addEventListener('keydown', event => {
  if (event.key !== ' ' || document.querySelector('video')) return;
  const video = document.createElement('video');
  video.style.width = '640px';
  video.style.height = '360px';
  video.loop = true;
  video.src = '/QuelvoPlayerFinal/media/clip.webm';
  document.body.prepend(video);
  video.play().then(() => document.title = 'Quelvo Player - Reproduciendo');
});
</script>
</body></html>
"""


def check_media_controls(desktop, player, arguments):
    """The page's player shows in the desktop's media controls with the page's metadata, as playing,
    and the desktop's play/pause button there pauses it (where the desktop module can press it)."""
    window = player_window(desktop, player, lambda w: w["title"] == "Quelvo Player - Reproductor", "the player's page")
    desktop.activate(player.pid)
    player_window(desktop, player, lambda w: w["active"], "the window to become active")
    # The user clicks into the page, then starts the video with its key.
    x, y, width, height = rect(window["client"])
    desktop.click(x + width // 2, y + height // 2)
    desktop.key("space")
    player_window(desktop, player, lambda w: w["title"] == "Quelvo Player - Reproduciendo", "the video to play")

    def shown():
        return [p for p in desktop.media_players()
                if p.get("title") == "Canción de prueba" and p.get("artist") == "Artista de prueba"
                and p.get("status") in ("Playing", None)]
    try:
        players = wait_for(shown, 20, "the page's player in the media controls")
    except CheckFailed:
        raise CheckFailed(f"the media controls show {desktop.media_players()}")
    print("media controls:", players)
    if hasattr(desktop, "media_play_pause"):
        desktop.media_play_pause(players[0]["bus_name"])
        try:
            wait_for(lambda: [p for p in desktop.media_players() if p.get("status") == "Paused"], 10,
                     "the media controls to show the pause")
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}: {desktop.media_players()}")


CHECKS = {
    "window": (check_window, None),
    "corners": (check_corners, None),
    "title_bar_drag": (check_title_bar_drag, None),
    "full_screen": (check_full_screen, None),
    "tray": (check_tray, None),
    "farewell": (check_farewell, None),
    "media_controls": (check_media_controls, MEDIA_PAGE),
}


def keep_pictures(arguments):
    """The screenshots a failed check took stay, for whoever looks into the failure."""
    kept = pathlib.Path(tempfile.gettempdir()) / f"quelvo-{arguments.desktop}-{arguments.check}"
    kept.mkdir(exist_ok=True)
    for picture in arguments.work.glob("*.png"):
        (kept / picture.name).write_bytes(picture.read_bytes())
        print(f"screenshot kept: {kept / picture.name}")


class Arguments:
    def __init__(self, argv):
        if len(argv) != 10 or argv[2] not in CHECKS:
            raise SystemExit(__doc__)
        (self.desktop, self.check, self.player, self.site, self.certificates, self.https_port, self.probe_port,
         self.desktop_id, self.clip) = argv[1:]


def main():
    arguments = Arguments(sys.argv)
    check, page = CHECKS[arguments.check]
    sys.path.insert(0, str(HERE))
    desktop = desktop_named(arguments.desktop)
    with tempfile.TemporaryDirectory(prefix="quelvo-desktop-check-") as folder:
        arguments.work = pathlib.Path(folder)
        player = Player(arguments, arguments.work, page)
        try:
            check(desktop, player, arguments)
        except CheckFailed as failure:
            print(f"FAILED: {arguments.check} on {arguments.desktop}: {failure}")
            keep_pictures(arguments)
            print("player's output:\n" + player.describe())
            return 1
        finally:
            player.stop()
            desktop.close()
    print(f"passed: {arguments.check} on {arguments.desktop}")
    return 0


if __name__ == "__main__":
    os.environ.setdefault("PYTHONUNBUFFERED", "1")
    sys.exit(main())
