#!/usr/bin/env python3
"""Rendering policy and memory of the browser engine, measured on this desktop.

Runs a bare browser window (quelvo_reference_browser) under each hardware acceleration policy on three
scenes -- a static full-height page at rest, a page with CSS animations, a long page scrolled
with the mouse wheel -- and optionally the player itself against the bundled loopback site.
For each run: the PSS of the whole process tree (UI, web and network processes) after the page
has loaded and 3 s of rest, and the CPU seconds that tree spends in the next 5 s. Prints the
medians as a table. Run by hand inside a desktop session, never by the test suite:

  scripts/desktop-session.sh tests/benchmarks/rendering_policy.py build/test [--runs N]
      [--policies default,never] [--scenes static,animation,scroll] [--cache-models default]
      [--player PATH ...]
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

REST_BEFORE_PSS = 3.0
CPU_WINDOW = 5.0
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import process_tree  # noqa: E402


def tree_pss_kib_by_role(pid):
    """PSS of the UI process, the web processes and the network process."""
    shares = {"UI": 0, "web": 0, "network": 0}
    for member in process_tree.tree_pids(pid):
        role = process_tree.kind(member, pid)
        shares[role if role in shares else "UI"] += process_tree.pss_kib(member)
    return shares


def tree_names(pid):
    return [name for name in map(process_tree.process_name, process_tree.tree_pids(pid)) if name]


def end_tree(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# --- one run: start, wait until loaded, rest, measure ---

def wait_for_line(process, prefix, limit=30.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            return None
        if line.startswith(prefix):
            return line.strip()
    return None


def window_named(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True)
    return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None


def scroll_with_wheel(window, seconds):
    """Wheel clicks down over the window's middle, ten a second."""
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split())
    x = int(values["X"]) + int(values["WIDTH"]) // 2
    y = int(values["Y"]) + int(values["HEIGHT"]) // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    clicks = int(seconds * 10)
    subprocess.run(["xdotool", "click", "--repeat", str(clicks), "--delay", "100", "5"], check=True)


def measure(process, window=None, scroll=False):
    time.sleep(REST_BEFORE_PSS)
    pss = tree_pss_kib_by_role(process.pid)
    start_cpu, start = process_tree.tree_cpu_ticks(process.pid), time.monotonic()
    if scroll:
        scroll_with_wheel(window, CPU_WINDOW)
    time.sleep(max(0.0, CPU_WINDOW - (time.monotonic() - start)))
    cpu = process_tree.cpu_seconds_between(start_cpu, process_tree.tree_cpu_ticks(process.pid))
    return {role: kib / 1024.0 for role, kib in pss.items()}, cpu * CPU_WINDOW / (time.monotonic() - start)


def bare_view_command(build, policy, scene, cache_model, profile):
    """The reference browser showing `scene`; "default" leaves the engine's own policy or cache model."""
    options = [f"--acceleration={policy}"] if policy != "default" else []
    options += [f"--cache-model={cache_model}"] if cache_model != "default" else []
    return [os.path.join(build, "tests/benchmarks/quelvo_reference_browser"), *options, f"--scene={scene}", profile]


def run_bare_view(build, policy, scene, cache_model):
    profile = tempfile.TemporaryDirectory(prefix="bare-web-view-", ignore_cleanup_errors=True)
    process = subprocess.Popen(bare_view_command(build, policy, scene, cache_model, profile.name),
                               stdout=subprocess.PIPE, text=True)
    try:
        loaded = wait_for_line(process, "loaded")
        if loaded is None:
            raise RuntimeError(f"bare view {policy} {scene} did not load")
        window = None
        if scene == "scroll":
            deadline = time.monotonic() + 10
            while window is None and time.monotonic() < deadline:
                window = window_named("^larga$")
                time.sleep(0.05)
        pss, cpu = measure(process, window, scroll=scene == "scroll")
        return pss, cpu, loaded.split("=", 1)[1], tree_names(process.pid)
    finally:
        end_tree(process)
        profile.cleanup()


class DemoSite:
    def __init__(self, build):
        cache = dict(line.split("=", 1) for line in open(os.path.join(build, "CMakeCache.txt"))
                     if "=" in line and not line.startswith(("#", "//")))
        setting = lambda name: next(v.strip() for k, v in cache.items() if k.split(":")[0] == name)
        https_port = setting("QUELVO_VENDOR_HOST").rsplit(":", 1)[1]
        self.process = subprocess.Popen(
            [os.path.join(build, "demo/site/quelvo-demo-site"), "--https-port", https_port,
             "--probe-port", setting("QUELVO_PROBE_PORT"),
             "--cert", os.path.join(build, "demo-site/localhost-cert.pem"),
             "--key", os.path.join(build, "demo-site/localhost-key.pem")],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if wait_for_line(self.process, "ready") is None:
            raise RuntimeError("the demo site did not start")

    def stop(self):
        end_tree(self.process)


def run_player(player):
    process = subprocess.Popen([player], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        while window_named("Demostración") is None:
            if time.monotonic() > deadline:
                raise RuntimeError(f"{player} did not show the page")
            time.sleep(0.05)
        pss, cpu = measure(process)
        return pss, cpu, "-", tree_names(process.pid)
    finally:
        end_tree(process)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder of the test preset")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--policies", default="default,always,never")
    parser.add_argument("--scenes", default="static,animation,scroll")
    parser.add_argument("--cache-models", default="default")
    parser.add_argument("--player", action="append", default=[],
                        help="a player executable to measure at rest on the demo page (repeatable)")
    options = parser.parse_args()

    cases = [("bare", policy, scene, model)
             for scene in options.scenes.split(",") if scene
             for policy in options.policies.split(",") if policy
             for model in options.cache_models.split(",")]
    cases += [("player", player, "static", "-") for player in options.player]
    results = {case: [] for case in cases}
    policies_in_force, processes = {}, {}

    site = DemoSite(options.build) if options.player else None
    try:
        # Runs alternate between the cases, so that a busy moment of the machine spreads evenly.
        for run in range(options.runs):
            for case in cases:
                kind, what, scene, model = case
                if kind == "bare":
                    pss, cpu, policy, names = run_bare_view(options.build, what, scene, model)
                else:
                    pss, cpu, policy, names = run_player(what)
                results[case].append((pss, cpu))
                policies_in_force[case], processes[case] = policy, names
                print(f"run {run + 1}: {kind} {what} {scene} {model}: PSS {sum(pss.values()):.0f} MiB "
                      f"({pss['UI']:.0f} UI, {pss['web']:.0f} web, {pss['network']:.0f} network), CPU {cpu:.2f} s / 5 s",
                      file=sys.stderr, flush=True)
    finally:
        if site:
            site.stop()

    print(f"\nMedians of {options.runs} runs; PSS of the process tree after load + 3 s, "
          f"CPU seconds of the tree in the next 5 s.\n")
    print("| window | policy (in force) | cache model | scene | CPU s / 5 s | PSS MiB | UI / web / network | processes |")
    print("|---|---|---|---|---|---|---|---|")
    for case in cases:
        kind, what, scene, model = case
        pss = statistics.median(sum(r[0].values()) for r in results[case])
        shares = " / ".join(f"{statistics.median(r[0][role] for r in results[case]):.0f}"
                            for role in ("UI", "web", "network"))
        cpu = statistics.median(r[1] for r in results[case])
        name = "bare view" if kind == "bare" else os.path.basename(os.path.dirname(os.path.abspath(what))) + "/player"
        policy = f"{what} ({policies_in_force[case]})" if kind == "bare" else "program's own"
        print(f"| {name} | {policy} | {model} | {scene} | {cpu:.2f} | {pss:.0f} | {shares} | {len(processes[case])} |")


if __name__ == "__main__":
    main()
