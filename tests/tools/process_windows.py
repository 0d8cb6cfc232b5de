"""The top-level windows that a process shows to the accessibility bus (AT-SPI)."""
import pyatspi


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # gone meanwhile
        return False


def process_windows(pid):
    """Yields the shown top-level windows of the process `pid`."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for window_index in range(app.childCount):
            window = app.getChildAtIndex(window_index)
            if window is not None and showing(window):
                yield window
