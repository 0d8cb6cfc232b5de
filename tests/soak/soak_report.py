"""The soak run's figures: the per-minute CSV, the table printed at the end and the verdict."""
import csv
import statistics

COLUMNS = [
    "minute", "time", "cycles",
    "program_rss_kb", "web_rss_kb", "network_rss_kb", "other_rss_kb", "total_rss_kb",
    "program_fds", "web_fds", "network_fds", "total_fds",
    "program_threads", "web_threads", "network_threads", "total_threads",
    "web_pids", "processes", "program_anonymous_kb", "program_shared_kb",
]

# Growth allowed after the settling minutes, for memory and for descriptors alike.
GROWTH_LIMIT = 0.05


def row(minute, clock, cycles, tree, program_memory):
    values = {"minute": minute, "time": clock, "cycles": cycles,
              "program_anonymous_kb": program_memory["anonymous"], "program_shared_kb": program_memory["shared"]}
    for name in ("program", "web", "network", "other"):
        values[name + "_rss_kb"] = tree[name]["rss"]
    for figure in ("fds", "threads"):
        for name in ("program", "web", "network"):
            values[name + "_" + figure] = tree[name][figure]
        values["total_" + figure] = sum(tree[name][figure] for name in tree)
    values["total_rss_kb"] = sum(tree[name]["rss"] for name in tree)
    values["web_pids"] = " ".join(str(pid) for pid in tree["web"]["pids"])
    values["processes"] = sum(len(tree[name]["pids"]) for name in tree)
    return values


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as file:
        return [{key: (value if key in ("time", "web_pids") else int(value)) for key, value in line.items() if value}
                for line in csv.DictReader(file)]


def table(rows):
    lines = ["%6s %8s %6s | %9s %6s %6s %9s %9s %9s | %5s %5s %5s %5s | %7s" % (
        "minute", "time", "rounds", "prog MiB", "anon", "shared", "web MiB", "net MiB", "all MiB",
        "fd pr", "fd wb", "fd nt", "fd al", "threads")]
    for r in rows:
        lines.append("%6d %8s %6d | %9.1f %6.1f %6.1f %9.1f %9.1f %9.1f | %5d %5d %5d %5d | %7d" % (
            r["minute"], r["time"], r["cycles"], r["program_rss_kb"] / 1024, r.get("program_anonymous_kb", 0) / 1024,
            r.get("program_shared_kb", 0) / 1024, r["web_rss_kb"] / 1024,
            r["network_rss_kb"] / 1024, r["total_rss_kb"] / 1024, r["program_fds"], r["web_fds"],
            r["network_fds"], r["total_fds"], r["total_threads"]))
    return lines


def growth(rows, column, settle_minutes):
    """(baseline, end, relative growth) of a column: the median of the first three samples from the
    end of the settling minutes against the median of the last three (fewer in a short run, never
    the same ones), so that one sample taken while the page was being loaded again does not
    decide. None when the run was too short."""
    settled = [r for r in rows if r["minute"] >= settle_minutes]
    if len(settled) < 2:
        return None
    count = min(3, len(settled) // 2)
    baseline = statistics.median(r[column] for r in settled[:count])
    end = statistics.median(r[column] for r in settled[-count:])
    return baseline, end, (end - baseline) / baseline if baseline else 0.0


def verdict(rows, settle_minutes, problems):
    """Lines of checks, each starting PASS or FAIL, and whether all passed. `problems` lists
    what the run itself saw fail (a crash, a dialog left open)."""
    lines, passed = [], True
    for text in problems:
        lines.append("FAIL " + text)
        passed = False
    if not problems:
        lines.append("PASS the program ran to the end, no dialog left open, exit question answered and status 0")
    for column, what in (("total_rss_kb", "RSS of the process tree"), ("program_rss_kb", "RSS of the program"),
                         ("total_fds", "open descriptors of the process tree")):
        figures = growth(rows, column, settle_minutes)
        if figures is None:
            lines.append("FAIL %s: too few samples after minute %d" % (what, settle_minutes))
            passed = False
            continue
        baseline, end, change = figures
        ok = change < GROWTH_LIMIT
        passed = passed and ok
        unit = " MiB" if column.endswith("_kb") else ""
        scale = 1024 if column.endswith("_kb") else 1
        lines.append("%s %s from minute %d to the end: %.1f%s -> %.1f%s (%+.1f %%, limit +%d %%)" % (
            "PASS" if ok else "FAIL", what, settle_minutes, baseline / scale, unit, end / scale, unit,
            change * 100, GROWTH_LIMIT * 100))
    return lines, passed
