#!/usr/bin/env python3
"""Where a perf profile's time goes by function, also in libraries shipped without symbols.

Debian's WebKitGTK carries no symbols for its inner functions (its debug symbols come from a
separate archive), so `perf report` names its samples by address only, and a hot loop spreads
over many addresses. Every function still has its unwinding record (.eh_frame), which gives its
start and end; this sums the samples of each function, per thread name and library, so that the
hot functions can be told apart and looked at with objdump (`--start-address=START`).

    usage: profile_functions.py PERF_DATA [--top N]
"""

import argparse
import bisect
import collections
import os
import re
import subprocess

LIBRARY_FOLDERS = ["/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib", "/usr/bin"]
# "  12.34%  thread name  library  [.] symbol or address": the columns are two blanks apart or more.
SAMPLE = re.compile(r"^\s*([\d.]+)%\s+(.+?)\s{2,}(.+?)\s{2,}\[(.)\]\s+(.+?)\s*$")
FUNCTION_RANGE = re.compile(r"pc=([0-9a-f]+)\.\.([0-9a-f]+)")


def function_ranges(path):
    """Sorted (start, end) of every function with an unwinding record in the file at `path`."""
    out = subprocess.run(["readelf", "--debug-dump=frames", path], capture_output=True, text=True).stdout
    return sorted((int(a, 16), int(b, 16)) for a, b in FUNCTION_RANGE.findall(out))


def library_path(name):
    for folder in LIBRARY_FOLDERS:
        candidate = os.path.join(folder, name)
        if os.path.exists(candidate):
            return candidate
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("data", help="a perf.data file")
    parser.add_argument("--top", type=int, default=25, help="functions to list (25)")
    arguments = parser.parse_args()
    report = subprocess.run(["perf", "report", "-i", arguments.data, "--sort", "comm,dso,sym", "--stdio",
                             "--no-children", "-g", "none"], capture_output=True, text=True).stdout
    ranges = {}
    totals = collections.Counter()
    by_thread = collections.Counter()
    for line in report.splitlines():
        found = SAMPLE.match(line)
        if not found:
            continue
        share, thread, library, _, symbol = found.groups()
        share = float(share)
        by_thread[thread] += share
        key = symbol
        if symbol.startswith("0x"):
            if library not in ranges:
                path = library_path(library)
                ranges[library] = function_ranges(path) if path else []
            starts = ranges[library]
            address = int(symbol, 16)
            index = bisect.bisect_right(starts, (address, float("inf"))) - 1
            if index >= 0 and starts[index][0] <= address < starts[index][1]:
                start, end = starts[index]
                key = f"function {start:#x}..{end:#x}"
        totals[(thread, library, key)] += share
    print("by thread name:")
    for thread, share in by_thread.most_common():
        if share >= 0.5:
            print(f"  {share:6.2f}%  {thread}")
    print(f"the {arguments.top} largest functions:")
    for (thread, library, key), share in totals.most_common(arguments.top):
        print(f"  {share:6.2f}%  {thread:16} {library:32} {key}")


if __name__ == "__main__":
    main()
