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
measures the CPU a moving page costs and the rest ratio has a value. The page counts the frames
it draws (requestAnimationFrame) and writes the count into its title once a second; the rest
column then has the frames a second beside it, and the ratio of the CPU per frame. With --page
slides the moving page is someone else's: a deck of impress.js (Debian's libjs-impress) that goes
on to its next slide every second with a one-second 3D transition, counted the same way.

With --page video720 or video1080 the page is a muted video playing in a loop and filling the
page: a clip of moving colour bars (12 s, 30 frames a second, VP8 in WebM), made at the first
run with GStreamer's free encoder and kept in the build folder. The page writes the frames shown
and dropped (getVideoPlaybackQuality) into its title once a second. Each round then also runs
the native floor: a plain GStreamer pipeline that decodes the same file, converts and scales it
to the size of the player's page (as the player's page reports it) and shows it in an X window;
its frames come from its sink's own count. The clip is longer than a run of the pipeline lasts,
so the pipeline never has to loop.

Every run also prints the CPU the X server spent in the same 5 s (it is nobody's child: its
share of drawing the window is shown beside the tree's).

With --perf FOLDER each run's 5 s of rest are recorded by `perf record -g` (the tree's processes
and the X server) into FOLDER; perf's sampling then costs CPU in the measured processes too, so
a session with --perf is for the profile, not for the figures.

With --versus OTHER_PLAYER a second player executable (another build of the same
configuration, for an A/B comparison of a change) runs in every round too, the two players
in turns first, and its medians and ratios are printed after the build's player's.
"""

import argparse
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import process_tree  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_PATH = "/QuelvoPlayerFinal/QuelvoPlayer.html"
# The pages the site can serve as the player's page (all bear PAGE_TITLE): None is the bundled one.
PAGES = {"static": None, "animated": os.path.join(HERE, "animated_page.html"),
         "slides": os.path.join(HERE, "slides_page.html"),
         "video720": os.path.join(HERE, "video_page.html"), "video1080": os.path.join(HERE, "video_page.html")}
PAGE_TITLE = "Quelvo Player - Demostración"
# The moving pages add, once a second, " | frames=N dropped=N t=MS size=WxH" to the title.
PAGE_COUNTERS = re.compile(r" \| frames=(\d+) dropped=(\d+) t=(\d+) size=(\d+)x(\d+)$")
# The video pages' clip: the page asks for it beside itself.
CLIP_PATH = "/QuelvoPlayerFinal/clip.webm"
# The moving pages' frame counter, and the slides page's library (from Debian's libjs-impress): the
# pages ask for them beside themselves.
FRAME_COUNTER_PATH = "/QuelvoPlayerFinal/frame_counter.js"
FRAME_COUNTER_FILE = os.path.join(HERE, "frame_counter.js")
IMPRESS_PATH = "/QuelvoPlayerFinal/impress.js"
IMPRESS_FILE = "/usr/share/javascript/impress/impress.js"
CLIP_SIZES = {"video720": (1280, 720), "video1080": (1920, 1080)}
CLIP_SECONDS = 12
CLIP_FRAMES_PER_SECOND = 30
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

    def __init__(self, build, https_port, probe_port, player_page=None, site_files=()):
        certificates = os.path.join(build, "demo-site")
        page = ["--player-page", player_page] if player_page else []
        for url_path, file in site_files:
            page += ["--site-file", f"{url_path}={file}"]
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
        self.titled_window = None  # the window that showed the title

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
        """Monotonic time at which a window of `pid` showed `title` (followed by nothing or by the
        page's counters); None after `limit`."""
        wanted = f'= "{title}'
        deadline = time.monotonic() + limit
        buffers = {}
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            windows = {spy.stdout: window for window, spy in self.names.items()}
            streams = [self.clients.stdout, *windows]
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
                    elif wanted in line and (line.endswith(wanted + '"') or PAGE_COUNTERS.search(line[:-1])):
                        self.titled_window = windows[stream]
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


def window_counters(window):
    """(frames, dropped, page clock ms, width, height) that a moving page last wrote into the title
    of `window`; None when the title holds none."""
    out = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.strip()
    found = PAGE_COUNTERS.search(out[:-1]) if out.endswith('"') else None
    return tuple(int(value) for value in found.groups()) if found else None


def frame_rate(before, after):
    """(frames a second, frames dropped) between two readings of the counters by the page's own
    clock; None when either is missing or the page's clock did not move (the page stood still)."""
    if before is None or after is None or after[2] <= before[2]:
        return None
    return (after[0] - before[0]) * 1000 / (after[2] - before[2]), after[1] - before[1]


def x_server_pid():
    """The virtual X server of this desktop session: the session script that started this program
    started it too, so it is a child of one of this process's forebears."""
    parent_of = process_tree.parents()
    children = {}
    for pid, parent in parent_of.items():
        children.setdefault(parent, []).append(pid)
    pid = os.getpid()
    while parent_of.get(pid, 0) > 1:
        pid = parent_of[pid]
        for child in children.get(pid, []):
            if process_tree.process_name(child) == "Xvfb":
                return child
    return None


def make_clip(build, page):
    """The video pages' clip for `page`, made once with GStreamer's free VP8 encoder and kept in
    the build folder: colour bars moving sideways, so that every frame differs from the last."""
    width, height = CLIP_SIZES[page]
    folder = os.path.join(build, "benchmark-clips")
    clip = os.path.join(folder, f"bars-{width}x{height}-{CLIP_FRAMES_PER_SECOND}fps-{CLIP_SECONDS}s-vp8.webm")
    if os.path.exists(clip):
        return clip
    os.makedirs(folder, exist_ok=True)
    print(f"making the clip {clip} (once)", flush=True)
    partial = clip + ".partial"
    # About the bit rates of the web's own 720p and 1080p videos.
    bitrate = 2_500_000 if height <= 720 else 5_000_000
    subprocess.run(["gst-launch-1.0", "-q", "videotestsrc", f"num-buffers={CLIP_SECONDS * CLIP_FRAMES_PER_SECOND}",
                    "pattern=smpte", "horizontal-speed=6", "!",
                    f"video/x-raw,width={width},height={height},framerate={CLIP_FRAMES_PER_SECOND}/1", "!",
                    "vp8enc", f"target-bitrate={bitrate}", "deadline=1", "cpu-used=4", "keyframe-max-dist=60",
                    "threads=2", "!", "webmmux", "!", "filesink", f"location={partial}"], check=True)
    os.replace(partial, clip)
    return clip


def native_pipeline(clip, width, height):
    """The floor of the video pages: decode, convert, scale to the page's size, show in an X window.
    The sink counts the frames it shows and drops, and gst-launch -v prints its counts."""
    return ["gst-launch-1.0", "-v", "filesrc", f"location={clip}", "!", "matroskademux", "!", "vp8dec", "!",
            "videoconvert", "!", "videoscale", "!", f"video/x-raw,width={width},height={height}", "!",
            "fpsdisplaysink", "video-sink=ximagesink", "text-overlay=false", "sync=true"]


class SinkCounts:
    """Follows the native pipeline's output: twice a second its sink reports the frames rendered and
    dropped so far."""

    REPORT = re.compile(r"last-message = rendered: (\d+), dropped: (\d+)")

    def __init__(self, stream):
        self.latest = None  # (rendered, dropped, monotonic time of the report)
        self.first = threading.Event()
        threading.Thread(target=self._follow, args=(stream,), daemon=True).start()

    def _follow(self, stream):
        for line in stream:
            found = self.REPORT.search(line)
            if found:
                self.latest = (int(found[1]), int(found[2]), time.monotonic())
                self.first.set()

    def reading(self):
        """The latest report as page counters are read: (frames, dropped, ms, 0, 0)."""
        latest = self.latest
        return None if latest is None else (latest[0], latest[1], round(latest[2] * 1000), 0, 0)


class Run:
    """What one run measured; None where the program or the page has no such figure."""

    def __init__(self, startup, pss, cpu, x_cpu, frames, names):
        self.startup, self.pss, self.cpu, self.x_cpu, self.names = startup, pss, cpu, x_cpu, names
        self.fps, self.dropped = frames if frames else (None, None)

    def describe(self):
        startup = f"{self.startup:6.3f} s" if self.startup is not None else "   n/a  "
        line = f"start-up {startup}  PSS {self.pss:7.1f} MiB  rest CPU {self.cpu:5.2f} s"
        if self.x_cpu is not None:
            line += f"  X server {self.x_cpu:4.2f} s"
        if self.fps is not None:
            line += f"  {self.fps:5.1f} frames/s, {self.dropped} dropped"
        return f"{line}  ({', '.join(self.names)})"


def rest(program_pid, x_server, profile, read_counters):
    """Measures the 5 s of rest once the run has settled: (tree CPU s, X server CPU s, frames,
    names' additions); `read_counters` reads the frame counters, `profile` is perf's output file."""
    recorder = None
    faults_before = {}
    if profile:
        pids = process_tree.tree_pids(program_pid) + ([x_server] if x_server else [])
        faults_before = {pid: process_tree.minor_faults(pid) for pid in pids}
        recorder = subprocess.Popen(["perf", "record", "-g", "-o", profile, "-p", ",".join(map(str, pids))],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)  # perf attaches to every thread before the count starts
    counters_before = read_counters()
    before = process_tree.tree_cpu_ticks(program_pid)
    x_before = process_tree.cpu_ticks(x_server) if x_server else None
    time.sleep(REST_SECONDS)
    after = process_tree.tree_cpu_ticks(program_pid)
    x_after = process_tree.cpu_ticks(x_server) if x_server else None
    counters_after = read_counters()
    faults = {}
    for pid, before_count in faults_before.items():
        after_count = process_tree.minor_faults(pid)
        if before_count is not None and after_count is not None:
            kind = "X server" if pid == x_server else process_tree.kind(pid, program_pid)
            faults[kind] = faults.get(kind, 0) + after_count - before_count
    if recorder:
        recorder.send_signal(signal.SIGINT)
        recorder.wait()
    cpu = process_tree.cpu_seconds_between(before, after)
    x_cpu = None
    if x_before is not None and x_after is not None:
        x_cpu = (x_after - x_before) / process_tree.CLOCK_TICKS_PER_SECOND
    by_kind = {}
    for pid, ticks in after.items():
        kind = process_tree.kind(pid, program_pid)
        by_kind[kind] = by_kind.get(kind, 0) + (ticks - before.get(pid, 0)) / process_tree.CLOCK_TICKS_PER_SECOND
    note = "rest CPU s " + " ".join(f"{k} {v:.2f}" for k, v in sorted(by_kind.items()))
    if faults:
        # Each fault is a fresh 4 KiB page touched: memory allocated, or shared, anew for a frame.
        note += ", minor faults " + " ".join(f"{k} {v}" for k, v in sorted(faults.items()))
    return cpu, x_cpu, frame_rate(counters_before, counters_after), note, counters_after


def measure(command, environment, log, x_server, profile=None):
    """One run of a browser (the player or the reference): a Run, and the page's size as its counters
    report it (None on the static page)."""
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
        cpu, x_cpu, frames, note, counters = rest(program.pid, x_server, profile,
                                                  lambda: window_counters(watch.titled_window))
        names.append(note)
        page_size = (counters[3], counters[4]) if counters else None
        return Run(shown - started, pss, cpu, x_cpu, frames, names), page_size
    finally:
        end_tree(process_tree.tree_pids(program.pid))
        program.wait()


def measure_native(command, log, x_server, profile=None):
    """One run of the native pipeline: as a browser's, but it is ready once its sink reports frames
    shown, and it has no start-up time to compare."""
    program = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=log, text=True)
    try:
        counts = SinkCounts(program.stdout)
        if not counts.first.wait(LOAD_LIMIT_SECONDS):
            raise RuntimeError(f"the native pipeline showed no frame within {LOAD_LIMIT_SECONDS:.0f} s")
        time.sleep(SETTLE_SECONDS)
        pss = process_tree.tree_pss_kib(program.pid) / 1024
        cpu, x_cpu, frames, note, _ = rest(program.pid, x_server, profile, counts.reading)
        if program.poll() is not None:
            raise RuntimeError("the native pipeline ended before the rest was measured: the clip is too short")
        return Run(None, pss, cpu, x_cpu, frames, ["gst-launch-1.0", note]), None
    finally:
        end_tree(process_tree.tree_pids(program.pid))
        program.wait()


def median_of(runs, column):
    values = [getattr(run, column) for run in runs if getattr(run, column) is not None]
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="a loopback build folder (test or demo preset), built")
    parser.add_argument("--rounds", type=int, default=5, help="runs of each program (5)")
    parser.add_argument("--page", choices=sorted(PAGES), default="static",
                        help="the page the site serves: the static demo page, one that moves all the time, "
                             "a deck of slides moving on every second, or a video filling the page")
    parser.add_argument("--versus", metavar="OTHER_PLAYER",
                        help="a second player executable of the same configuration, measured in every round too; "
                             "leave it in its build folder, where it finds its font")
    parser.add_argument("--reference-option", metavar="OPTION", action="append", default=[],
                        help="an option for the reference browser in every round, e.g. --acceleration=never or "
                             "--feature=UseDamagingInformationForCompositing=1, given as --reference-option=OPTION "
                             "(may be repeated)")
    parser.add_argument("--perf", metavar="FOLDER",
                        help="record each run's rest with perf record -g into FOLDER (for the profile only)")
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
    video = arguments.page in CLIP_SIZES
    if video and shutil.which("gst-launch-1.0") is None:
        sys.exit("gst-launch-1.0 is missing: scripts/install-dependencies.sh installs it")
    if arguments.page == "slides" and not os.path.exists(IMPRESS_FILE):
        sys.exit(f"{IMPRESS_FILE} is missing: scripts/install-dependencies.sh installs libjs-impress")
    profiles = os.path.abspath(arguments.perf) if arguments.perf else None
    if profiles:
        os.makedirs(profiles, exist_ok=True)

    # The player puts its launcher on the desktop at every start: give it the tests' home,
    # whose desktop folder is never made.
    environment = dict(os.environ, HOME=os.path.join(build, "tests", "user-home"))
    environment.pop("XDG_CONFIG_HOME", None)
    clip = make_clip(build, arguments.page) if video else None
    x_server = x_server_pid()
    site_files = [(CLIP_PATH, clip)] if clip else []
    if arguments.page in ("animated", "slides"):
        site_files.append((FRAME_COUNTER_PATH, FRAME_COUNTER_FILE))
    if arguments.page == "slides":
        site_files.append((IMPRESS_PATH, IMPRESS_FILE))
    site = DemoSite(build, https_port, probe_port, PAGES[arguments.page], site_files)
    print(f"page: {arguments.page}" + (f" ({clip})" if clip else ""))
    if arguments.reference_option:
        print("reference's options: " + " ".join(arguments.reference_option))
    if profiles:
        print(f"perf records every rest into {profiles}: its sampling costs CPU, the figures are not comparable")
    print("load average at the start: %.2f %.2f %.2f" % os.getloadavg(), flush=True)
    scratch = tempfile.mkdtemp(prefix="quelvo-startup-")
    players = ["player", "versus"] if other else ["player"]
    kinds = ["reference", *players, *(["native"] if video else [])]
    results = {kind: [] for kind in kinds}
    # The native pipeline shows the video at the size of the player's page, which the page reports.
    page_size = None
    try:
        with open(os.path.join(scratch, "programs.log"), "w", encoding="utf-8") as log:
            for round_number in range(1, arguments.rounds + 1):
                profile = tempfile.mkdtemp(dir=scratch, prefix="reference-profile-")
                commands = {
                    "reference": [reference, *arguments.reference_option, f"https://{host}:{https_port}{PAGE_PATH}",
                                  profile, certificate, host],
                    "player": [player],
                    "versus": [other],
                }
                # The two players take turns at going first, so that neither always follows the reference.
                order = ["reference", *(players if round_number % 2 else reversed(players))]
                if video:
                    order.append("native")  # after the player, whose page gives its size
                for kind in order:
                    recording = os.path.join(profiles, f"round{round_number}-{kind}.data") if profiles else None
                    if kind == "native":
                        if page_size is None:
                            raise RuntimeError("the player's page reported no size for the native pipeline")
                        run, _ = measure_native(native_pipeline(clip, *page_size), log, x_server, recording)
                    else:
                        run, size = measure(commands[kind], environment, log, x_server, recording)
                        if kind == "player" and size:
                            page_size = size
                    results[kind].append(run)
                    print(f"round {round_number} {kind:9} {run.describe()}", flush=True)
                    time.sleep(1)
    finally:
        site.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    def median(kind, column):
        return median_of(results[kind], column)

    print("load average at the end:   %.2f %.2f %.2f" % os.getloadavg())
    if page_size:
        print(f"the player's page: {page_size[0]}x{page_size[1]}")
    print()
    counted = median("reference", "fps") is not None
    print(f"medians of {arguments.rounds} runs       start-up     PSS        rest CPU (5 s)   X server"
          + ("   frames/s  dropped" if counted else ""))
    for kind in kinds:
        startup = f"{median(kind, 'startup'):6.3f} s" if median(kind, "startup") is not None else "   n/a  "
        x_cpu = f"{median(kind, 'x_cpu'):5.2f} s" if median(kind, "x_cpu") is not None else "  n/a  "
        frames = (f"   {median(kind, 'fps'):6.1f}    {median(kind, 'dropped'):5}"
                  if counted and median(kind, "fps") is not None else "")
        print(f"  {kind:9}                {startup}   {median(kind, 'pss'):7.1f} MiB   {median(kind, 'cpu'):5.2f} s"
              f"           {x_cpu}{frames}")
    for kind in players:
        if other:
            print()
            print(f"{kind}: {player if kind == 'player' else other}")
        else:
            print()
        startup = (median(kind, "startup") - PLAYER_PAUSE_SECONDS) / median("reference", "startup")
        memory = median(kind, "pss") / median("reference", "pss")
        # CPU time is counted in ticks of 1/CLK_TCK s: an idle reference may spend none at all.
        rest_ratio = (f'{median(kind, "cpu") / median("reference", "cpu"):5.2f}' if median("reference", "cpu") > 0
                      else "  n/a (the reference spent no measurable CPU)")
        print(f"start-up: (player's time - {PLAYER_PAUSE_SECONDS:.1f} s pause) / reference's time  {startup:5.2f}   (goal <= 0.65)")
        print(f"memory:   player's PSS / reference's PSS                     {memory:5.2f}   (goal <= 0.70)")
        if video:
            print(f"rest:     player's CPU / reference's CPU                     {rest_ratio}")
        else:
            print(f"rest:     player's CPU / reference's CPU                     {rest_ratio}   (goal <= 0.40)")
        if counted and median(kind, "fps"):
            per_frame = ((median(kind, "cpu") / median(kind, "fps"))
                         / (median("reference", "cpu") / median("reference", "fps")))
            print(f"frames:   player's frames/s / reference's                    "
                  f"{median(kind, 'fps') / median('reference', 'fps'):5.2f}   (goal >= 1)")
            print(f"          player's CPU per frame / reference's               {per_frame:5.2f}"
                  + ("   (goal <= 0.50)" if not video else ""))
        if video and median("native", "cpu"):
            print(f"video:    player's CPU / native pipeline's CPU               "
                  f"{median(kind, 'cpu') / median('native', 'cpu'):5.2f}   (goal <= 3)")
            if median(kind, "x_cpu") is not None and median("native", "x_cpu") is not None:
                shown = median(kind, "cpu") + median(kind, "x_cpu")
                floor = median("native", "cpu") + median("native", "x_cpu")
                print(f"          the same, the X server's CPU added to both         {shown / floor:5.2f}")


if __name__ == "__main__":
    main()
