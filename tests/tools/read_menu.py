#!/usr/bin/python3
"""Waits for a pop-up menu of the given process, prints it as a screen reader sees it, closes it.

Prints "menu:X,Y,WIDTH,HEIGHT" (screen coordinates), then one line per item shown: "-" for a
separator, else "item:NAME" followed by a tab and the item's shortcut when it shows one. Closes
the menu with Escape through the X server, unless --leave-open asks the caller to close it (on
Wayland no other program may press keys). Exit status 0 when a menu was read, 1 on time-out.

usage: read_menu.py [--leave-open] PID [TIMEOUT_SECONDS]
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


def main():
    arguments = sys.argv[1:]
    leave_open = "--leave-open" in arguments
    if leave_open:
        arguments.remove("--leave-open")
    pid = int(arguments[0])
    deadline = time.monotonic() + (float(arguments[1]) if len(arguments) > 1 else 30.0)
    while time.monotonic() < deadline:
        menu = find_menu(pid)
        if menu is not None and menu.childCount > 0:
            time.sleep(0.2)  # let the menu settle at its place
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
            if not leave_open:
                subprocess.run(["xdotool", "key", "Escape"], check=False)
            return 0
        time.sleep(0.1)
    print("no menu appeared")
    return 1


if __name__ == "__main__":
    sys.exit(main())
