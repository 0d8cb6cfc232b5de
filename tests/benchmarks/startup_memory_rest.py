#!/usr/bin/env python3
"""Start-up time, memory and CPU at rest of the player, against a bare WebKitGTK window.

Runs inside a desktop session (startup_memory_rest.sh starts one): serves the bundled demo
site on the build's loopback ports, then starts the reference browser and the player in
turn, ROUNDS times each, and measures every run:

  start-up  seconds from exec until the window's title is the page's title
  memory    PSS of the whole process tree (UI, web and network processes) once the page
            has loaded and the program has rested 3 s
  rest      CPU seconds (user + system) the tree spends in the 5 s after that

It prints every run, the medians and three ratios. The player pauses 1.0 s by design before
it creates its browsers; the start-up ratio takes that pause off the player's time.

With --page animated the site serves, instead of the static demo page, a page that moves all
the time (CSS animations, a picture moving like a video's frames), so that the rest column
measures the CPU a moving page costs and the rest ratio has a value.

With --versus OTHER_PLAYER a second player executable (another build of the same
configuration, for an A/B comparison of a change) runs in every round too, the two players
in turns first, and its medians and ratios are printed after the build's player's.
"""

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import process_tree  # noqa: E402

PAGE_PATH = "/QuelvoPlayerFinal/QuelvoPlayer.html"
# The pages the site can serve as the player's page (both bear PAGE_TITLE): None is the bundled one.
PAGES = {"static": None, "animated": os.path.join(os.path.dirname(os.path.abspath(__file__)), "animated_page.html")}
PAGE_TITLE = "Quelvo Player - Demostración"
PLAYER_PAUSE_SECONDS = 1.0
SETTLE_SECONDS = 3.0
REST_SECONDS = 5.0
LOAD_LIMIT_SECONDS = 60.0


def cache_setting(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    sys.exit(f"{name} is not set in {build}/CMakeCache.txt")


def loopback_vendor_host(build):
    host = cache_setting(build, "QUELVO_VENDOR_HOST")
    name, _, port = host.rpartition(":")
    if name not in ("localhost", "127.0.0.1") or not port.isdigit():
        sys.exit(f"the build's vendor host {host} is not a loopback host with a port: measure a loopback build")
    return name, int(port)


class DemoSite:
    """The bundled vendor site, served by its own program on the build's ports."""

    def __init__(self, build, https_port, probe_port, player_page=None):
        certificates = os.path.join(build, "demo-site")
        page = ["--player-page", player_page] if player_page else []
        self.process = subprocess.Popen(
            [os.path.join(build, "demo", "site", "quelvo-demo-site"), "--https-port", str(https_port),
             "--probe-port", str(probe_port), "--cert", os.path.join(certificates, "localhost-cert.pem"),
             "--key", os.path.join(certificates, "localhost-key.pem"), *page],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("ready"):
            self.stop()
            sys.exit(f"the demo site did not start: {line!r}")

    def stop(self):
        self.process.terminate()
        self.process.wait()


class WindowTitleWatch:
    """Waits for a window of one process to take a title, without polling: xprop reports
    the root window's list of managed windows and each matching window's name as they
    change (PropertyNotify)."""

    def __init__(self):
        self.environment = dict(os.environ, LC_ALL="C.UTF-8")
        self.clients = self._spy(["-root", "_NET_CLIENT_LIST"])
        self.names = {}  # window id -> its xprop spy
        self.seen = set()
        self.window_listed = None  # when the window manager first listed a window of the process

    def _spy(self, arguments):
        return subprocess.Popen(["xprop", "-spy", *arguments], stdout=subprocess.PIPE,
                                env=self.environment, bufsize=0)

    def _window_pid(self, window):
        out = subprocess.run(["xprop", "-id", window, "_NET_WM_PID"], capture_output=True, text=True,
                             env=self.environment).stdout
        value = out.rpartition("=")[2].strip()
        return int(value) if value.isdigit() else None

    def _new_windows(self, line, pid):
        ids = line.partition("#")[2].replace(",", " ").split()
        for window in ids:
            if window in self.seen:
                continue
            self.seen.add(window)
            if self._window_pid(window) == pid:
                if self.window_listed is None:
                    self.window_listed = time.monotonic()
                self.names[window] = self._spy(["-id", window, "_NET_WM_NAME"])

    def wait_for_title(self, pid, title, limit):
        """Monotonic time at which a window of `pid` showed `title`; None after `limit`."""
        wanted = f'= "{title}"'
        deadline = time.monotonic() + limit
        buffers = {}
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            streams = [self.clients.stdout] + [spy.stdout for spy in self.names.values()]
            ready, _, _ = select.select(streams, [], [], remaining)
            now = time.monotonic()
            for stream in ready:
                chunk = os.read(stream.fileno(), 65536)
                buffers[stream] = buffers.get(stream, b"") + chunk
                *lines, buffers[stream] = buffers[stream].split(b"\n")
                for raw in lines:
                    line = raw.decode("utf-8", "replace")
                    if stream is self.clients.stdout:
                        self._new_windows(line, pid)
                    elif line.endswith(wanted):
                        return now

    def close(self):
        for spy in [self.clients, *self.names.values()]:
            spy.kill()
            spy.wait()


def end_tree(pids):
    """Ends the processes of a run (the started one and the engine's it started), and waits
    until they are gone, so that the next run finds the machine quiet."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and any(os.path.exists(f"/proc/{pid}") for pid in pids):
        time.sleep(0.05)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def measure(command, environment, log):
    """One run: (start-up seconds, PSS MiB, CPU seconds at rest, process names followed by the PSS
    by kind of process and when the engine's processes and the window came, from the start)."""
    watch = WindowTitleWatch()
    started = time.monotonic()
    program = subprocess.Popen(command, env=environment, stdout=log, stderr=log)
    try:
        shown = watch.wait_for_title(program.pid, PAGE_TITLE, LOAD_LIMIT_SECONDS)
        watch.close()
        if shown is None:
            raise RuntimeError(f"{command[0]} showed no page within {LOAD_LIMIT_SECONDS:.0f} s")
        steps = {"window": watch.window_listed - started if watch.window_listed else None}
        for pid in process_tree.tree_pids(program.pid):
            kind = process_tree.kind(pid, program.pid)
            if kind in ("web", "network") and kind not in steps:
                steps[kind] = process_tree.started_after(pid, program.pid)
        time.sleep(SETTLE_SECONDS)
        by_kind = process_tree.pss_kib_by_kind(program.pid)
        pss = sum(by_kind.values()) / 1024
        names = sorted(process_tree.process_name(pid) or "?" for pid in process_tree.tree_pids(program.pid))
        names.append("PSS MiB " + " ".join(f"{k} {v / 1024:.0f}" for k, v in sorted(by_kind.items())))
        names.append("started at s " + " ".join(f"{k} {v:.2f}" for k, v in steps.items() if v is not None))
        before = process_tree.tree_cpu_ticks(program.pid)
        time.sleep(REST_SECONDS)
        after = process_tree.tree_cpu_ticks(program.pid)
        cpu = process_tree.cpu_seconds_between(before, after)
        by_kind = {}
        for pid, ticks in after.items():
            kind = process_tree.kind(pid, program.pid)
            by_kind[kind] = by_kind.get(kind, 0) + (ticks - before.get(pid, 0)) / process_tree.CLOCK_TICKS_PER_SECOND
        names.append("rest CPU s " + " ".join(f"{k} {v:.2f}" for k, v in sorted(by_kind.items())))
        return shown - started, pss, cpu, names
    finally:
        end_tree(process_tree.tree_pids(program.pid))
        program.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="a loopback build folder (test or demo preset), built")
    parser.add_argument("--rounds", type=int, default=5, help="runs of each program (5)")
    parser.add_argument("--page", choices=sorted(PAGES), default="static",
                        help="the page the site serves: the static demo page, or one that moves all the time")
    parser.add_argument("--versus", metavar="OTHER_PLAYER",
                        help="a second player executable of the same configuration, measured in every round too")
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    if "DISPLAY" not in os.environ:
        sys.exit("no display: run this through startup_memory_rest.sh")

    host, https_port = loopback_vendor_host(build)
    probe_port = int(cache_setting(build, "QUELVO_PROBE_PORT"))
    player = os.path.join(build, "quelvo-player")
    reference = os.path.join(build, "tests", "benchmarks", "quelvo_reference_browser")
    certificate = os.path.join(build, "demo-site", "localhost-cert.pem")
    other = os.path.abspath(arguments.versus) if arguments.versus else None
    for needed in (player, reference, *([other] if other else [])):
        if not os.access(needed, os.X_OK):
            sys.exit(f"{needed} is missing: build the targets quelvo-player and quelvo_reference_browser")

    # The player puts its launcher on the desktop at every start: give it the tests' home,
    # whose desktop folder is never made.
    environment = dict(os.environ, HOME=os.path.join(build, "tests", "user-home"))
    environment.pop("XDG_CONFIG_HOME", None)
    site = DemoSite(build, https_port, probe_port, PAGES[arguments.page])
    print(f"page: {arguments.page}")
    print("load average at the start: %.2f %.2f %.2f" % os.getloadavg(), flush=True)
    scratch = tempfile.mkdtemp(prefix="quelvo-startup-")
    players = ["player", "versus"] if other else ["player"]
    results = {kind: [] for kind in ["reference", *players]}
    try:
        with open(os.path.join(scratch, "programs.log"), "w", encoding="utf-8") as log:
            for round_number in range(1, arguments.rounds + 1):
                profile = tempfile.mkdtemp(dir=scratch, prefix="reference-profile-")
                commands = {
                    "reference": [reference, f"https://{host}:{https_port}{PAGE_PATH}", profile, certificate, host],
                    "player": [player],
                    "versus": [other],
                }
                # The two players take turns at going first, so that neither always follows the reference.
                order = ["reference", *(players if round_number % 2 else reversed(players))]
                for kind in order:
                    command = commands[kind]
                    seconds, pss, cpu, names = measure(command, environment, log)
                    results[kind].append((seconds, pss, cpu))
                    print(f"round {round_number} {kind:9} start-up {seconds:6.3f} s  PSS {pss:7.1f} MiB  "
                          f"rest CPU {cpu:5.2f} s  ({', '.join(names)})", flush=True)
                    time.sleep(1)
    finally:
        site.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    def median(kind, column):
        return statistics.median(run[column] for run in results[kind])

    print("load average at the end:   %.2f %.2f %.2f" % os.getloadavg())
    print()
    print(f"medians of {arguments.rounds} runs       start-up     PSS        rest CPU (5 s)")
    for kind in ("reference", *players):
        print(f"  {kind:9}                {median(kind, 0):6.3f} s   {median(kind, 1):7.1f} MiB   {median(kind, 2):5.2f} s")
    for kind in players:
        if other:
            print()
            print(f"{kind}: {player if kind == 'player' else other}")
        else:
            print()
        startup = (median(kind, 0) - PLAYER_PAUSE_SECONDS) / median("reference", 0)
        memory = median(kind, 1) / median("reference", 1)
        # CPU time is counted in ticks of 1/CLK_TCK s: an idle reference may spend none at all.
        rest = f'{median(kind, 2) / median("reference", 2):5.2f}' if median("reference", 2) > 0 else "  n/a (the reference spent no measurable CPU)"
        print(f"start-up: (player's time - {PLAYER_PAUSE_SECONDS:.1f} s pause) / reference's time  {startup:5.2f}   (goal <= 0.65)")
        print(f"memory:   player's PSS / reference's PSS                     {memory:5.2f}   (goal <= 0.70)")
        print(f"rest:     player's CPU / reference's CPU                     {rest}   (goal <= 0.40)")


if __name__ == "__main__":
    main()
