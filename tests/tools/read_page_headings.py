#!/usr/bin/python3
"""Waits until the page shown by the given process offers headings to the accessibility bus, and
prints them as a screen reader reads them: one line "heading:TEXT" each. The page's content lives
in the browser engine's web process, which reaches the bus on its own (from inside the engine's
sandbox, through its D-Bus proxy). Exit status 0 when a heading was read, 1 on time-out.

usage: read_page_headings.py PID [TIMEOUT_SECONDS]
"""
import sys
import time

import pyatspi

from process_windows import process_windows


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount).strip()
    except Exception:
        return (node.name or "").strip()


def headings(root, depth=0):
    if root is None or depth > 40:
        return
    try:
        if root.getRole() == pyatspi.ROLE_HEADING:
            yield text_of(root)
            return
        children = [root.getChildAtIndex(index) for index in range(root.childCount)]
    except Exception:  # gone meanwhile
        return
    for child in children:
        yield from headings(child, depth + 1)


def main():
    pid = int(sys.argv[1])
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = [text for window in process_windows(pid) for text in headings(window)]
        if found:
            for text in found:
                print(f"heading:{text}")
            return 0
        time.sleep(0.2)
    print("no heading reached the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
