"""What a program costs the machine, counted over its whole process tree.

A WebKitGTK program is several processes: the UI process that was started, and the web and
network processes the engine starts as its children (or grandchildren, behind a sandbox
launcher). Everything here reads /proc only, so it measures any program, ours or another.

    from process_tree import tree_pids, tree_pss_kib, tree_cpu_ticks, cpu_seconds_between, snapshot

The functions take the pid of the process that was started and find its descendants afresh
each time: the engine starts and ends processes as it likes. A process that ends while it is
read counts as gone.
"""

import os

CLOCK_TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")

# The kernel keeps 15 characters of a command name.
KINDS = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:  # the process ended meanwhile, or is not ours to read
        return None


def _stat_fields(pid):
    """The fields of /proc/PID/stat after the command; index 0 is the state (field 3)."""
    stat = _read(f"/proc/{pid}/stat")
    if stat is None:
        return None
    # "pid (command) state ppid ...": the command may hold blanks and parentheses.
    return stat[stat.rfind(")") + 2:].split()


def process_name(pid):
    stat = _read(f"/proc/{pid}/stat")
    if stat is None:
        return None
    return stat[stat.find("(") + 1:stat.rfind(")")]


def parents():
    """pid -> parent pid of every process that can be read now."""
    result = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        fields = _stat_fields(name)
        if fields is not None:
            result[int(name)] = int(fields[1])
    return result


def tree_pids(root):
    """`root` and all its living descendants: root first, then children before grandchildren.
    Empty when root has ended."""
    parent_of = parents()
    if root not in parent_of:
        return []
    children = {}
    for pid, parent in parent_of.items():
        children.setdefault(parent, []).append(pid)
    found, queue = [], [root]
    while queue:
        pid = queue.pop(0)
        found.append(pid)
        queue.extend(sorted(children.get(pid, [])))
    return found


def kind(pid, root):
    """What the process is to the tree: the program at its root, one of the engine's web or network
    processes, or other."""
    if pid == root:
        return "program"
    return KINDS.get(process_name(pid) or "", "other")


def started_after(pid, root):
    """Seconds from `root`'s start to `pid`'s (the kernel counts them in clock ticks); None when
    either has ended."""
    fields, root_fields = _stat_fields(pid), _stat_fields(root)
    if fields is None or root_fields is None:
        return None
    # Field 22 of stat (starttime) is 19 after the command.
    return (int(fields[19]) - int(root_fields[19])) / CLOCK_TICKS_PER_SECOND


# --- memory ---

def pss_kib(pid):
    """Proportional set size of one process in KiB: its own pages whole, shared ones split
    among their sharers. 0 when the process has ended."""
    rollup = _read(f"/proc/{pid}/smaps_rollup")
    if rollup is None:
        return 0
    for line in rollup.splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    return 0


def pss_kib_by_kind(root):
    """PSS in KiB of the tree's processes summed by kind ("program", "web", "network", "other")."""
    totals = {}
    for pid in tree_pids(root):
        totals[kind(pid, root)] = totals.get(kind(pid, root), 0) + pss_kib(pid)
    return totals


def tree_pss_kib(root):
    """PSS of the whole tree in KiB. Pages shared inside the tree count once in total."""
    return sum(pss_kib(pid) for pid in tree_pids(root))


def memory_kinds(pid):
    """The RSS (KiB) of one process split into anonymous memory (heap, stacks, private maps), shared
    memory (X shared images, WebKit's shared buffers) and files (libraries, fonts)."""
    kinds = {"anonymous": 0, "shared": 0, "files": 0}
    name = None
    for line in (_read(f"/proc/{pid}/smaps") or "").splitlines():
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


# --- CPU ---

def cpu_ticks(pid):
    """User plus system time of one process, in clock ticks; None when it has ended."""
    fields = _stat_fields(pid)
    if fields is None:
        return None
    # Fields 14 and 15 of stat (utime, stime) are 11 and 12 after the command.
    return int(fields[11]) + int(fields[12])


def minor_faults(pid):
    """Page faults of one process served without reading a file (first touches of fresh or shared
    memory) so far; None when it has ended."""
    fields = _stat_fields(pid)
    # Field 10 of stat (minflt) is 7 after the command.
    return int(fields[7]) if fields is not None else None


def tree_cpu_ticks(root):
    """pid -> CPU ticks of every process of the tree now: a snapshot to diff later."""
    snapshot = {}
    for pid in tree_pids(root):
        ticks = cpu_ticks(pid)
        if ticks is not None:
            snapshot[pid] = ticks
    return snapshot


def cpu_seconds_between(before, after):
    """CPU seconds the tree spent between two snapshots of tree_cpu_ticks. A process new in
    `after` counts whole; one that ended in between counts up to `before` only (its last
    moments are lost; at rest the engine starts and ends none)."""
    ticks = sum(t - before.get(pid, 0) for pid, t in after.items())
    return ticks / CLOCK_TICKS_PER_SECOND


# --- resident memory, descriptors and threads, by kind of process ---

def rss_fds_threads(pid):
    """(RSS in KiB, open descriptors, threads) of one process, or None once it has ended."""
    status = _read(f"/proc/{pid}/status")
    if status is None:
        return None
    fields = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
    rss = int(fields.get("VmRSS", "0 kB").split()[0])
    threads = int(fields.get("Threads", "0"))
    try:
        fds = len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return None
    return rss, fds, threads


def snapshot(root):
    """Per kind ("program", "web", "network", "other"): summed RSS (KiB), descriptors, threads and
    process ids; the program itself included."""
    totals = {name: {"rss": 0, "fds": 0, "threads": 0, "pids": []} for name in ("program", "web", "network", "other")}
    for pid in tree_pids(root):
        figures = rss_fds_threads(pid)
        if figures is None:
            continue
        entry = totals[kind(pid, root)]
        entry["rss"] += figures[0]
        entry["fds"] += figures[1]
        entry["threads"] += figures[2]
        entry["pids"].append(pid)
    return totals
