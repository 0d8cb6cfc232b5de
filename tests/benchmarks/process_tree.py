"""What a program costs the machine, counted over its whole process tree.

A WebKitGTK program is several processes: the UI process that was started, and the web and
network processes the engine starts as its children (or grandchildren, behind a sandbox
launcher). Everything here reads /proc only, so it measures any program, ours or another.

    from process_tree import tree_pids, tree_pss_kib, tree_cpu_ticks, cpu_seconds_between

The functions take the pid of the process that was started and find its descendants afresh
each time: the engine starts and ends processes as it likes.
"""

import os

CLOCK_TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except (FileNotFoundError, ProcessLookupError, PermissionError):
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
    """`root` and all its living descendants, root first; empty when root has ended."""
    parent_of = parents()
    if root not in parent_of:
        return []
    children = {}
    for pid, parent in parent_of.items():
        children.setdefault(parent, []).append(pid)
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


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


def tree_pss_kib(root):
    """PSS of the whole tree in KiB. Pages shared inside the tree count once in total."""
    return sum(pss_kib(pid) for pid in tree_pids(root))


def cpu_ticks(pid):
    """User plus system time of one process, in clock ticks; None when it has ended."""
    fields = _stat_fields(pid)
    if fields is None:
        return None
    # Fields 14 and 15 of stat (utime, stime) are 11 and 12 after the command.
    return int(fields[11]) + int(fields[12])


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


def describe_tree(root):
    """'name pid PSS' lines of the tree, for logs."""
    return "\n".join(f"{process_name(pid)} {pid} {pss_kib(pid)} KiB" for pid in tree_pids(root))
