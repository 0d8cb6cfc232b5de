#!/usr/bin/python3
"""Waits until a label named NAME shows in the given process's windows, or until none does, as a
screen reader sees them (AT-SPI).

With "shown", prints the label as read: "name:NAME", "text:TEXT" (what its text interface
holds), "extents:X,Y,WIDTH,HEIGHT" (screen coordinates) and "focusable:yes" or "focusable:no".
With "gone", prints "gone". Only the process's own controls are read, not the content of its
pages. Exit status 0 when the label was seen as asked, 1 on time-out.

usage: read_label.py PID NAME shown|gone [TIMEOUT_SECONDS]
"""
import sys
import time

import pyatspi

from process_windows import process_windows, showing


def own_descendants(node, pid, depth=0):
    """The nodes under `node` that belong to the process `pid`: a page's content, which its web
    process offers on its own, is left out."""
    if node is None or depth > 30:
        return
    try:
        if node.get_process_id() != pid:
            return
        count = node.childCount
    except Exception:  # gone meanwhile
        return
    yield node
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from own_descendants(child, pid, depth + 1)


def shown_labels(pid, name):
    found = []
    for window in process_windows(pid):
        for node in own_descendants(window, pid):
            try:
                if node.getRole() == pyatspi.ROLE_LABEL and node.name == name and showing(node):
                    found.append(node)
            except Exception:
                continue
    return found


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def main():
    pid, name, wanted = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    deadline = time.monotonic() + (float(sys.argv[4]) if len(sys.argv) > 4 else 30.0)
    while time.monotonic() < deadline:
        labels = shown_labels(pid, name)
        if wanted == "gone" and not labels:
            print("gone")
            return 0
        if wanted == "shown" and labels:
            label = labels[0]
            try:
                extents = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                focusable = label.getState().contains(pyatspi.STATE_FOCUSABLE)
                text = text_of(label)
            except Exception:  # gone meanwhile
                continue
            print("name:" + label.name)
            print("text:" + text)
            print("extents:%d,%d,%d,%d" % (extents.x, extents.y, extents.width, extents.height))
            print("focusable:" + ("yes" if focusable else "no"))
            return 0
        time.sleep(0.1)
    print("the label '%s' was not %s in time" % (name, wanted))
    return 1


if __name__ == "__main__":
    sys.exit(main())
