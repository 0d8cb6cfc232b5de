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


def memory_kinds(pid):
    """The RSS (KiB) of one process split into anonymous memory (heap, stacks, private maps), shared
    memory (X shared images, WebKit's shared buffers) and files (libraries, fonts)."""
    kinds = {"anonymous": 0, "shared": 0, "files": 0}
    name = None
    for line in (_read("/proc/%d/smaps" % pid) or "").splitlines():
        fields = line.split()
        if fields and "-" in fields[0] and len(fields) >= 5:  # a mapping's header line
            name = fields[5] if len(fields) > 5 else ""
        elif fields and fields[0] == "Rss:":
            if name.startswith(("/SYSV", "/memfd:", "/dev/shm/")):
                kinds["shared"] += int(fields[1])
            elif name == "" or name.startswith("["):
                kinds["anonymous"] += int(fields[1])
            else:
                kinds["files"] += int(fields[1])
    return kinds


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
