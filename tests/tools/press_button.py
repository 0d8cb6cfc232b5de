#!/usr/bin/python3
"""Presses a push button of the given process's windows through its accessible action.

Finds the shown push button named NAME, as a screen reader would, and does its first action, as
voice control does. Prints "pressed" once the call has been answered. Exit status 0 when the
button was pressed, 1 when none appeared in time or the call was not answered.

usage: press_button.py PID NAME [TIMEOUT_SECONDS]
"""
import sys
import time

import pyatspi

from answer_dialog import descendants
from process_windows import process_windows, showing


def find_button(pid, name):
    for window in process_windows(pid):
        for node in descendants(window):
            try:
                if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name and showing(node):
                    return node
            except Exception:  # gone meanwhile
                continue
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 30.0)
    while time.monotonic() < deadline:
        button = find_button(pid, name)
        if button is not None:
            try:
                button.queryAction().doAction(0)
            except Exception as error:  # no action, or the program did not answer the call
                print("the button's action failed: %r" % error)
                return 1
            print("pressed")
            return 0
        time.sleep(0.1)
    print("no button '%s' appeared" % name)
    return 1


if __name__ == "__main__":
    sys.exit(main())
