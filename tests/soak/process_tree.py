"""The player's processes as /proc shows them: the program itself and WebKit's web and network
processes below it, with their resident memory, open file descriptors and threads."""
import os

# The kernel keeps 15 characters of a command name.
KINDS = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}


def _read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:  # the process ended meanwhile
        return None


def _parent(pid):
    stat = _read("/proc/%d/stat" % pid)
    if stat is None:
        return None
    # The command name sits in parentheses and may hold blanks: the fields follow its last ")".
    return int(stat[stat.rindex(")") + 2:].split()[1])


def descendants(root):
    """The processes below `root`, children before grandchildren."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            parent = _parent(int(entry))
            if parent is not None:
                children.setdefault(parent, []).append(int(entry))
    found, queue = [], [root]
    while queue:
        for child in sorted(children.get(queue.pop(0), [])):
            found.append(child)
            queue.append(child)
    return found


def kind(pid, root):
    if pid == root:
        return "program"
    return KINDS.get((_read("/proc/%d/comm" % pid) or "").strip(), "other")


def measure(pid):
    """(RSS in KiB, open descriptors, threads) of one process, or None once it has ended."""
    status = _read("/proc/%d/status" % pid)
    if status is None:
        return None
    fields = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
    rss = int(fields.get("VmRSS", "0 kB").split()[0])
    threads = int(fields.get("Threads", "0"))
    try:
        fds = len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return None
    return rss, fds, threads


def snapshot(root):
    """Per kind ("program", "web", "network", "other"): summed RSS (KiB), descriptors, threads and
    process ids; the program itself included."""
    totals = {name: {"rss": 0, "fds": 0, "threads": 0, "pids": []} for name in ("program", "web", "network", "other")}
    for pid in [root] + descendants(root):
        figures = measure(pid)
        if figures is None:
            continue
        entry = totals[kind(pid, root)]
        entry["rss"] += figures[0]
        entry["fds"] += figures[1]
        entry["threads"] += figures[2]
        entry["pids"].append(pid)
    return totals
