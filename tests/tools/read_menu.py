#!/usr/bin/python3
"""Waits for a pop-up menu of the given process, prints it as a screen reader sees it, closes it.

Prints "menu:X,Y,WIDTH,HEIGHT" (screen coordinates), then one line per item shown: "-" for a
separator, else "item:NAME" followed by a tab and the item's shortcut when it shows one. Closes
the menu with Escape through the X server, unless --leave-open asks the caller to close it (on
Wayland no other program may press keys). Exit status 0 when a menu was read, 1 on time-out.

--choose ITEM HOW chooses the item named ITEM instead of closing the menu, and prints "chosen"
once it is done: HOW is "action" (the item's accessible action, as voice control and screen
reader scripts do; done when the call has returned), "pointer" (a click at the item's middle) or
"keyboard" (Down until the item is selected, then Return), the last two through the X server.

usage: read_menu.py [--leave-open] [--choose ITEM HOW] PID [TIMEOUT_SECONDS]
"""
import subprocess
import sys
import time

import pyatspi

from process_windows import process_windows, showing


def find_menu(pid):
    for window in process_windows(pid):
        for child in window:
            if child is not None and child.getRole() == pyatspi.ROLE_MENU and showing(child):
                return child
    return None


def shortcut(item):
    try:
        binding = item.queryAction().getKeyBinding(0)
    except Exception:
        return ""
    # "mnemonic;sequence;shortcut": the last part is what the menu shows beside the caption.
    return binding.split(";")[-1] if binding else ""


def selected(item):
    try:
        return item.getState().contains(pyatspi.STATE_SELECTED)
    except Exception:
        return False


def settled(menu):
    """The menu stands at its place with its size: it has one, and each item it shows lies in it."""
    try:
        box = menu.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            return False
        for item in menu:
            if item is None or not showing(item):
                continue
            inner = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if inner.width <= 0 or inner.height <= 0:
                return False
            if (inner.x < box.x or inner.y < box.y or inner.x + inner.width > box.x + box.width
                    or inner.y + inner.height > box.y + box.height):
                return False
        return True
    except Exception:  # the menu is still being made
        return False


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.05)
    return True


def choose(menu, name, how):
    items = [item for item in menu if item is not None and item.name == name and showing(item)]
    if not items:
        print("no item '%s' in the menu" % name)
        return False
    item = items[0]
    if how == "action":
        try:
            item.queryAction().doAction(0)
        except Exception as error:  # the program did not answer the call
            print("the item's action was not answered: %s" % error)
            return False
    elif how == "pointer":
        extents = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                        str(extents.y + extents.height // 2), "click", "1"], check=True)
    else:
        # The first Down selects the first item; separators are passed over.
        choices = [other for other in menu
                   if other is not None and showing(other) and other.getRole() != pyatspi.ROLE_SEPARATOR]
        presses = ["Down"] * ([other.name for other in choices].index(name) + 1)
        subprocess.run(["xdotool", "key", "--delay", "50"] + presses, check=True)
        if not wait_for(lambda: selected(item), 5):
            print("the keys never selected '%s'" % name)
            return False
        subprocess.run(["xdotool", "key", "Return"], check=True)
    print("chosen")
    return True


def main():
    arguments = sys.argv[1:]
    leave_open = "--leave-open" in arguments
    if leave_open:
        arguments.remove("--leave-open")
    chosen = None
    if "--choose" in arguments:
        at = arguments.index("--choose")
        chosen = arguments[at + 1:at + 3]
        del arguments[at:at + 3]
    pid = int(arguments[0])
    deadline = time.monotonic() + (float(arguments[1]) if len(arguments) > 1 else 30.0)
    while time.monotonic() < deadline:
        menu = find_menu(pid)
        if menu is not None and menu.childCount > 0:
            if not wait_for(lambda: settled(menu), 5):
                print("the menu never settled at its place")
                return 1
            extents = menu.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print("menu:%d,%d,%d,%d" % (extents.x, extents.y, extents.width, extents.height))
            for item in menu:
                if item is None or not showing(item):
                    continue
                if item.getRole() == pyatspi.ROLE_SEPARATOR:
                    print("-")
                else:
                    keys = shortcut(item)
                    print("item:" + item.name + ("\t" + keys if keys else ""))
            sys.stdout.flush()
            if chosen:
                return 0 if choose(menu, *chosen) else 1
            if not leave_open:
                subprocess.run(["xdotool", "key", "Escape"], check=False)
            return 0
        time.sleep(0.1)
    print("no menu appeared")
    return 1


if __name__ == "__main__":
    sys.exit(main())
