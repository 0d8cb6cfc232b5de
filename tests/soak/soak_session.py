#!/usr/bin/python3
"""Inside a desktop session: starts the player and, for the given time, does what a user does,
while the player's process tree is measured every minute. Run by tests/soak/soak.sh.

usage: soak_session.py PLAYER OUTPUT_FOLDER MINUTES SETTLE_MINUTES RELOAD_EVERY_CYCLES
"""
import csv
import datetime
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))

import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402
import pyatspi  # noqa: E402

from answer_dialog import descendants, find_dialog  # noqa: E402
from process_windows import process_windows  # noqa: E402
from read_menu import find_menu  # noqa: E402
import process_tree  # noqa: E402
import soak_report  # noqa: E402

# The title bar: each caption button is 44 x 32 pixels, this far from the window's right edge.
CAPTION_BUTTONS = [("Menú", 220), ("Abrir la ayuda", 176), ("Minimizar aplicación", 132),
                   ("Maximizar aplicación", 88), ("Cerrar aplicación", 44)]
HOVER_RGB = {"Cerrar aplicación": 0xC42B1C}
OTHER_HOVER_RGB = 0x2D2D2D
LOGO_CENTRE = (20, 16)
PAGE_KEY_LINES = ("F1: Ayuda", "Ctrl+A: Abrir", "F2: Acerca de")


def dialog_text(nodes):
    """A dialog's texts on one line."""
    return " / ".join(n.name.replace("\n", " ") for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name)


class Run:
    def __init__(self, player, folder, minutes, settle, reload_every):
        self.player, self.folder = player, folder
        self.minutes, self.settle, self.reload_every = minutes, settle, reload_every
        self.cycles = 0
        self.problems = []   # what fails the run
        self.incidents = []  # steps that did not go as a user would expect
        self.dialogs = {}    # text of each question dialog answered -> times
        self.reloads = 0
        self.keys_sent = 0
        self.keys_seen = 0
        self.process = None
        self.window = None
        self.stop = threading.Event()
        self.log = open(os.path.join(folder, "events.log"), "w", encoding="utf-8")

    # --- bookkeeping -------------------------------------------------------------------------
    def note(self, text):
        self.log.write("%s %s\n" % (datetime.datetime.now().strftime("%H:%M:%S"), text))
        self.log.flush()

    def incident(self, text):
        self.incidents.append(text)
        self.note("INCIDENT " + text)

    def alive(self):
        return self.process.poll() is None

    # --- the screen ----------------------------------------------------------------------------
    @staticmethod
    def xdotool(*arguments):
        return subprocess.run(["xdotool"] + [str(a) for a in arguments], capture_output=True, text=True,
                              check=False).stdout.strip()

    def geometry(self):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", self.window).splitlines()
                      if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def window_states(self):
        return subprocess.run(["xprop", "-id", str(self.window), "_NET_WM_STATE"], capture_output=True, text=True,
                              check=False).stdout

    def full_screen(self):
        return "_NET_WM_STATE_FULLSCREEN" in self.window_states()

    def viewable(self):
        info = subprocess.run(["xwininfo", "-id", str(self.window)], capture_output=True, text=True, check=False).stdout
        return "IsViewable" in info

    @staticmethod
    def pixel(x, y):
        picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, 1, 1)
        if picture is None:
            return None
        red, green, blue = picture.get_pixels()[:3]
        return red << 16 | green << 8 | blue

    @staticmethod
    def wait(condition, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.1)
        return condition()

    def activate(self):
        self.xdotool("windowactivate", "--sync", self.window)

    # xdotool's --sync waits for the pointer to move, which it never does when it is there already.
    def move_to(self, x, y):
        where = dict(item.split(":", 1) for item in self.xdotool("getmouselocation").split() if ":" in item)
        if (where.get("x"), where.get("y")) != (str(x), str(y)):
            self.xdotool("mousemove", "--sync", x, y)

    def click_at(self, x, y):
        self.move_to(x, y)
        self.xdotool("click", 1)

    def caption_button(self, hint):
        x, y, width, _ = self.geometry()
        distance = dict(CAPTION_BUTTONS)[hint]
        return x + width - distance + 22, y + 16

    def rest_pointer(self):
        x, y, width, height = self.geometry()
        self.move_to(x + width // 2, y + height // 2)

    # --- dialogs and menus -----------------------------------------------------------------------
    def answer(self, step, seconds=20):
        """Answers the next question dialog with "No", or with its only button when it asks
        nothing; returns its text, or None when none came."""
        found = []

        def dialog_shown():
            dialog = find_dialog(self.process.pid)
            if dialog is not None:
                found.append(dialog)
            return dialog is not None

        if not self.wait(dialog_shown, seconds):
            self.incident("%s: no dialog appeared" % step)
            return None
        dialog = found[-1]
        # The dialog may still be filling in its buttons.
        for _ in range(30):
            nodes = list(descendants(dialog))
            buttons = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
            if buttons:
                break
            time.sleep(0.1)
        texts = dialog_text(nodes)
        names = [b.name.replace("_", "") for b in buttons]
        choice = [b for b in buttons if b.name.replace("_", "") == "No"] or buttons[:1]
        if not choice:
            self.incident("%s: a dialog without buttons: %s" % (step, texts))
            return None
        self.dialogs[texts] = self.dialogs.get(texts, 0) + 1
        self.note("%s: dialog \"%s\" %s -> %s" % (step, texts, names, choice[0].name.replace("_", "")))
        choice[0].queryAction().doAction(0)
        if not self.wait(lambda: self.dialog_texts() != texts, 10):
            self.incident("%s: the dialog stayed open after its answer" % step)
        return texts

    def dialog_texts(self):
        """The texts of the dialog shown now, None when none is."""
        dialog = find_dialog(self.process.pid)
        return None if dialog is None else dialog_text(descendants(dialog))

    def answer_stray_dialogs(self, step):
        """A dialog nobody asked for (the update question after an activation, say) is answered
        like any other, and noted."""
        while find_dialog(self.process.pid) is not None:
            self.note("%s: a dialog opened by itself" % step)
            if self.answer(step + " (unasked)", 2) is None:
                break

    def open_menu(self, x, y, step):
        self.click_at(x, y)
        menu = []
        if not self.wait(lambda: menu.append(find_menu(self.process.pid)) or (menu[-1] is not None and menu[-1].childCount > 0), 10):
            self.incident("%s: the menu did not open" % step)
            return None
        time.sleep(0.2)  # let the menu settle at its place
        return menu[-1]

    def menu_closed(self):
        return find_menu(self.process.pid) is None

    def close_menu(self, which):
        self.xdotool("key", "Escape")
        if not self.wait(self.menu_closed, 5):
            self.incident("the %s stayed open after Escape" % which)

    def choose(self, menu, item_name, step):
        for item in menu:
            if item is not None and item.name == item_name:
                extents = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                self.click_at(extents.x + extents.width // 2, extents.y + extents.height // 2)
                if not self.wait(self.menu_closed, 5):
                    self.incident("%s: the menu stayed open" % step)
                return True
        self.incident("%s: no item \"%s\"" % (step, item_name))
        self.xdotool("key", "Escape")
        return False

    def main_menu(self, item_name=None):
        step = "main menu" + (" > " + item_name if item_name else "")
        menu = self.open_menu(*self.caption_button("Menú"), step)
        if menu is None:
            return False
        if item_name is None:
            items = [i.name for i in menu if i is not None and i.name]
            if "Salir" not in items:
                self.incident("main menu without \"Salir\": %s" % items)
            self.close_menu("main menu")
            return True
        return self.choose(menu, item_name, step)

    def system_menu(self, item_name=None):
        step = "system menu" + (" > " + item_name if item_name else "")
        x, y, _, _ = self.geometry()
        menu = self.open_menu(x + LOGO_CENTRE[0], y + LOGO_CENTRE[1], step)
        if menu is None:
            return False
        if item_name is None:
            self.close_menu("system menu")
            return True
        return self.choose(menu, item_name, step)

    # --- the page --------------------------------------------------------------------------------
    def page_events(self):
        """The lines of the page's event log (the page lists there each key command it saw), read
        through the accessibility bus; None when the page cannot be read."""
        for window in process_windows(self.process.pid):
            for node in descendants(window):
                try:
                    if node.getRole() != pyatspi.ROLE_HEADING or node.name != "Eventos":
                        continue
                    parent = node.parent
                    index = node.getIndexInParent() + 1
                    if index >= parent.childCount:  # an empty log has no accessible node of its own
                        return []
                    log = parent.getChildAtIndex(index)
                    return [line for line in log.queryText().getText(0, -1).split("\n") if line]
                except Exception:  # the page changes while it is read
                    return None
        return None

    def web_pids(self):
        return process_tree.snapshot(self.process.pid)["web"]["pids"]

    def page_loaded(self):
        name = self.xdotool("getwindowname", self.window)
        return name not in ("", "Quelvo Player")

    # --- one user's round ------------------------------------------------------------------------
    def hover_caption_buttons(self):
        # The full-screen notice, a desktop notification, sits over the window's top right corner
        # for a while: the user waits until it has gone, the driver closes it.
        subprocess.run(["dunstctl", "close-all"], check=False)
        x, y, width, _ = self.geometry()
        for hint, distance in CAPTION_BUTTONS:
            left = x + width - distance
            self.move_to(left + 22, y + 16)
            expected = HOVER_RGB.get(hint, OTHER_HOVER_RGB)
            if not self.wait(lambda: self.pixel(left + 3, y + 3) == expected, 5):
                self.incident("hover %s: the button did not light up (%s)" % (hint, hex(self.pixel(left + 3, y + 3) or 0)))
        self.rest_pointer()

    def full_screen_round(self, enter):
        self.activate()
        enter()
        if not self.wait(self.full_screen, 10):
            self.incident("full screen: not entered")
            return
        self.activate()
        self.xdotool("key", "Escape")
        if not self.wait(lambda: not self.full_screen(), 10):
            self.incident("full screen: Escape did not leave it")

    def press_in_page(self, keys):
        self.activate()
        x, y, width, height = self.geometry()
        self.move_to(x + width // 2, y + height // 2)
        self.xdotool("key", keys)

    def to_page(self, line, send):
        """A command that types keys into the page: the page's event log shows what it saw."""
        before = self.page_events()
        send()
        self.keys_sent += 1
        if before is None:
            self.incident("page keys: the page's event log could not be read")
            return
        if not self.wait(lambda: (self.page_events() or [])[len(before):] == [line], 5):
            self.incident("page keys: the page saw %s instead of %s" % ((self.page_events() or [])[len(before):], line))
        else:
            self.keys_seen += 1

    def reload(self):
        """The page loads again only when its process has ended: the browser's own keys are off
        and its context menu is refused, so the user has no reload of their own."""
        before = self.web_pids()
        for pid in before:
            os.kill(pid, signal.SIGKILL)
        if not self.wait(lambda: self.web_pids() and not set(self.web_pids()) & set(before), 30):
            self.incident("reload: no new web process")
            return
        # The page's accessible content is offered again once the page is used: the help command,
        # given until the new page has loaded, shows in a fresh event log.
        for _ in range(6):
            self.click_at(*self.caption_button("Abrir la ayuda"))
            if self.wait(lambda: bool(self.page_events()), 5):
                break
        events = self.page_events()
        if not events or set(events) != {"F1: Ayuda"}:
            self.incident("reload: the page did not come back (its log: %s)" % events)
            return
        self.reloads += 1
        self.note("reload: web process %s -> %s" % (before, self.web_pids()))

    def cycle(self):
        steps = [
            ("hover", self.hover_caption_buttons),
            ("menus", lambda: self.main_menu() and self.system_menu()),
            ("help button", lambda: self.to_page("F1: Ayuda", lambda: self.click_at(
                *self.caption_button("Abrir la ayuda")))),
            ("open", lambda: self.to_page("Ctrl+A: Abrir", lambda: self.main_menu("Abrir"))),
            ("about", lambda: self.to_page("F2: Acerca de", lambda: self.main_menu("Acerca de ..."))),
            ("download list", lambda: self.main_menu("Abrir historial de descargas") and
             self.main_menu("Cerrar historial de descargas")),
            ("exit from the menu", lambda: self.main_menu("Salir") and self.answer("Salir")),
            ("exit from the system menu", lambda: self.system_menu("Cerrar") and self.answer("Cerrar")),
            ("exit from the close button", self.close_button_round),
            ("exit from Alt+F4", self.alt_f4_round),
            ("fingerprint", lambda: self.main_menu("Ver análisis viral") and self.answer("SHA-256") and
             self.answer("VirusTotal")),
            ("update", lambda: self.main_menu("Buscar actualización") and self.answer("update")),
            ("full screen by its button", lambda: self.full_screen_round(
                lambda: self.click_at(*self.caption_button("Maximizar aplicación")))),
            ("full screen by F11", lambda: self.full_screen_round(lambda: self.press_in_page("F11"))),
            ("full screen by the system menu", lambda: self.full_screen_round(
                lambda: self.system_menu("Maximizar"))),
            ("minimise", self.minimise_round),
        ]
        for name, step in steps:
            if self.stop.is_set() or not self.alive():
                return
            self.answer_stray_dialogs(name)
            began = time.monotonic()
            step()
            self.rest_pointer()
            self.note("%s: %.1f s" % (name, time.monotonic() - began))
        self.cycles += 1
        if self.reload_every and self.cycles % self.reload_every == 0:
            self.reload()

    def close_button_round(self):
        self.click_at(*self.caption_button("Cerrar aplicación"))
        self.answer("close button")

    # The window manager takes Alt+F4 and asks the window to close.
    def alt_f4_round(self):
        self.activate()
        self.xdotool("key", "alt+F4")
        self.answer("Alt+F4")

    def minimise_round(self):
        if not self.system_menu("Minimizar"):
            return
        if not self.wait(lambda: not self.viewable(), 10):
            self.incident("minimise: the window stayed on screen")
        self.activate()
        if not self.wait(self.viewable, 10):
            self.incident("minimise: the window did not come back")

    # --- measuring -------------------------------------------------------------------------------
    def sample_every_minute(self, started):
        with open(os.path.join(self.folder, "soak.csv"), "w", newline="", encoding="utf-8") as file:
            writer = csv.DictWriter(file, fieldnames=soak_report.COLUMNS)
            writer.writeheader()
            minute = 0
            while True:
                if self.alive():
                    tree = process_tree.snapshot(self.process.pid)
                    writer.writerow(soak_report.row(minute, datetime.datetime.now().strftime("%H:%M:%S"), self.cycles,
                                                    tree, process_tree.memory_kinds(self.process.pid)))
                    file.flush()
                minute += 1
                if minute > self.minutes or self.stop.wait(max(0.0, started + minute * 60 - time.monotonic())):
                    break
        self.stop.set()

    # --- the whole run ---------------------------------------------------------------------------
    def start_player(self):
        home = os.path.join(self.folder, "home")
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
        os.makedirs(home, exist_ok=True)
        self.player_log = open(os.path.join(self.folder, "player.log"), "w", encoding="utf-8")
        self.process = subprocess.Popen([self.player], env=environment, stdout=self.player_log,
                                        stderr=subprocess.STDOUT)
        windows = []

        def main_window():
            for window in self.xdotool("search", "--onlyvisible", "--pid", self.process.pid, "--name", ".").split():
                size = dict(line.split("=", 1) for line in
                            self.xdotool("getwindowgeometry", "--shell", window).splitlines() if "=" in line)
                if int(size.get("WIDTH", 0)) > 1000:
                    windows.append(int(window))
                    return True
            return False

        if not self.wait(main_window, 60):
            self.problems.append("the main window did not appear")
            return False
        self.window = windows[-1]
        if not self.wait(self.page_loaded, 60) or not self.wait(lambda: self.page_events() is not None, 30):
            self.problems.append("the page did not load")
            return False
        self.note("player %d, window %d, page loaded" % (self.process.pid, self.window))
        return True

    def finish(self):
        """The end a user sees: no dialog left open, the buttons still light up, and the exit
        question, answered "Si", ends the program with status 0."""
        if not self.alive():
            self.problems.append("the program ended during the run (status %s)" % self.process.returncode)
            return
        time.sleep(1)
        if find_dialog(self.process.pid) is not None:
            self.problems.append("a dialog was left open")
            self.answer("left open")
        if find_menu(self.process.pid) is not None:
            self.problems.append("a menu was left open")
            self.xdotool("key", "Escape")
        incidents_before = len(self.incidents)
        self.hover_caption_buttons()
        if len(self.incidents) > incidents_before:
            self.problems.append("the caption buttons no longer light up")
        self.main_menu("Salir")
        dialog = []
        if not self.wait(lambda: dialog.append(find_dialog(self.process.pid)) or dialog[-1] is not None, 20):
            self.problems.append("the exit question did not come")
            return
        for node in descendants(dialog[-1]):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name.replace("_", "") == "Si":
                node.queryAction().doAction(0)
        try:
            status = self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.problems.append("the program did not end after \"Si\"")
            return
        if status != 0:
            self.problems.append("the program ended with status %d" % status)

    def run(self):
        if not self.start_player():
            return self.report()
        started = time.monotonic()
        sampler = threading.Thread(target=self.sample_every_minute, args=(started,))
        sampler.start()
        ending = started + self.minutes * 60
        while time.monotonic() < ending and not self.stop.is_set():
            if not self.alive():
                break
            self.cycle()
            self.note("cycle %d done, %d incidents so far" % (self.cycles, len(self.incidents)))
        sampler.join()
        self.finish()
        return self.report()

    def report(self):
        if self.process is not None and self.alive():
            self.process.kill()
            self.process.wait()
        csv_path = os.path.join(self.folder, "soak.csv")
        rows = soak_report.read_rows(csv_path) if os.path.exists(csv_path) else []
        lines = ["Soak run: %d minutes, %d rounds, %d page reloads, %d of %d page commands seen by the page, "
                 "settling minutes %d" % (self.minutes, self.cycles, self.reloads, self.keys_seen, self.keys_sent,
                                          self.settle), ""]
        lines += soak_report.table(rows)
        checks, passed = soak_report.verdict(rows, self.settle, self.problems)
        lines += [""] + checks
        lines.append("")
        lines.append("Incidents (steps that did not go as expected): %d" % len(self.incidents))
        for text in sorted(set(self.incidents)):
            lines.append("  %dx %s" % (self.incidents.count(text), text))
        lines.append("Dialogs answered:")
        for text, times in sorted(self.dialogs.items()):
            lines.append("  %dx %s" % (times, text))
        lines.append("VERDICT: " + ("PASS" if passed else "FAIL"))
        with open(os.path.join(self.folder, "table.txt"), "w", encoding="utf-8") as file:
            file.write("\n".join(lines) + "\n")
        print("\n".join(lines))
        return 0 if passed else 1


def main():
    player, folder = sys.argv[1], sys.argv[2]
    minutes, settle, reload_every = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    return Run(player, folder, minutes, settle, reload_every).run()


if __name__ == "__main__":
    sys.exit(main())
