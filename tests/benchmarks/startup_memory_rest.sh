#!/usr/bin/env bash
# Measures the player's start-up time, memory and CPU at rest against a bare WebKitGTK window
# (startup_memory_rest.py says how), in one throwaway desktop session of its own; on the video
# pages also against a plain GStreamer pipeline showing the same clip.
#   usage: tests/benchmarks/startup_memory_rest.sh [BUILD_FOLDER] [--rounds N]
#                                                  [--page static|animated|slides|video720|video1080]
#                                                  [--versus OTHER_PLAYER] [--reference-option OPTION]...
#                                                  [--perf FOLDER]
# BUILD_FOLDER is a loopback build (build/test by default) in which quelvo-player,
# quelvo-demo-site and quelvo_reference_browser are built. --versus adds a second player
# executable (another build of the same configuration) to every round, for A/B comparisons.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/test}
[ $# -gt 0 ] && shift
exec "$root/scripts/desktop-session.sh" python3 "$here/startup_memory_rest.py" "$build" "$@"
