#!/usr/bin/python3
"""Waits for a dialog of the given process, prints its texts and presses one of its buttons.

Reads and presses the real dialog through the accessibility bus (AT-SPI), as a user's
assistive tool would. Exit status 0 when a dialog was answered, 1 on time-out.

Prints the dialog's title, description, texts and buttons. With TICK, first ticks the dialog's
check box of that name, as a user would before pressing the button.

usage: answer_dialog.py PID BUTTON [TIMEOUT_SECONDS [TICK]]
"""
import sys
import time

import pyatspi

from process_windows import process_windows, showing

DIALOG_ROLES = {pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT}


def descendants(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    # The tree changes while we walk it: a dialog that closes takes its parts along, and any
    # question about them then fails.
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from descendants(child, depth + 1)


def dialogs(pid):
    """The process's dialogs on the screen, newest last. A dialog is listed from its making on,
    before it is shown and can take a press, and one that has just closed may still be listed."""
    return [window for window in process_windows(pid) if window.getRole() in DIALOG_ROLES and showing(window)]


def find_dialog(pid):
    """The process's newest dialog, or None."""
    found = dialogs(pid)
    return found[-1] if found else None


def main():
    pid, button_name = int(sys.argv[1]), sys.argv[2]
    tick_name = sys.argv[4] if len(sys.argv) > 4 else None
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 30.0)
    while time.monotonic() < deadline:
        for dialog in reversed(dialogs(pid)):
            try:
                # Where the window system draws no title bars (Wayland), the dialog draws its own,
                # whose label repeats the window's title: that is no text of the dialog.
                texts = [node.name for node in descendants(dialog)
                         if node.getRole() == pyatspi.ROLE_LABEL and node.name and node.name != dialog.name]
                # A button that takes no press yet (a question that waits a moment before taking
                # input) is waited for.
                buttons = [node for node in descendants(dialog)
                           if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name.replace("_", "") == button_name
                           and node.getState().contains(pyatspi.STATE_SENSITIVE)]
                names = [node.name for node in descendants(dialog) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
                ticks = [node for node in descendants(dialog)
                         if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name == tick_name]
                title = dialog.name
                description = dialog.description
            except Exception:  # the dialog closed while we read it
                continue
            if buttons and (tick_name is None or ticks):
                print("title:" + title)
                if description:
                    print("description:" + description.replace("\n", "\\n"))
                for text in texts:
                    print("text:" + text.replace("\n", "\\n"))
                for name in names:
                    print("button:" + name.replace("_", ""))
                sys.stdout.flush()
                if tick_name is not None:
                    ticks[0].queryAction().doAction(0)
                buttons[0].queryAction().doAction(0)
                return 0
        time.sleep(0.1)
    print("no dialog with a button '%s' appeared" % button_name)
    return 1


if __name__ == "__main__":
    sys.exit(main())
