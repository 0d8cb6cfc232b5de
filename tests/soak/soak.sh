#!/usr/bin/env bash
# The long-use run: the player of the test build against the bundled vendor site, in a throwaway
# desktop session, driven as a user would for the given time while its processes are measured
# every minute. Prints the table and PASS/FAIL; keeps soak.csv, table.txt, soak.png, events.log
# and player.log in the output folder. Not part of `make test`.
#   usage: tests/soak/soak.sh MINUTES [OUTPUT_FOLDER]
# Needs the test build (cmake --preset test, cmake --build --preset test) and, for the plot,
# gnuplot: tests/soak/install-plot-tool.sh installs it.
# QUELVO_SOAK_SETTLE_MINUTES (5): growth is judged from this minute on.
# QUELVO_SOAK_RELOAD_EVERY (5): the page loads again after every this many rounds (0: never).
set -euo pipefail
cd "$(dirname "$0")/../.."

minutes=${1:?usage: tests/soak/soak.sh MINUTES [OUTPUT_FOLDER]}
output=${2:-build/test/soak-$(date +%Y%m%d-%H%M%S)}
settle=${QUELVO_SOAK_SETTLE_MINUTES:-5}
reload_every=${QUELVO_SOAK_RELOAD_EVERY:-5}

build=build/test
for file in "$build/quelvo-player" "$build/demo/site/quelvo-demo-site"; do
  [ -x "$file" ] || { echo "$file is missing: build the test preset first" >&2; exit 2; }
done
vendor_host=$(sed -n "s/^QUELVO_VENDOR_HOST:[A-Z]*=//p" "$build/CMakeCache.txt")
case "$vendor_host" in localhost:*|127.0.0.1:*) ;; *) echo "not a loopback build: $vendor_host" >&2; exit 2;; esac

# The player runs from a copy of its own, so that its profile folder (beside the executable)
# and its desktop files (in a home of its own) stay inside the output folder.
mkdir -p "$output/program"
output=$(realpath "$output")
cp "$build/quelvo-player" "$build/Cooper-Black.ttf" "$build/quelvo-player.png" "$output/program/"

source scripts/vendor-site.sh
start_vendor_site "$build" "$output/site.log"
trap 'kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true' EXIT

set +e
scripts/desktop-session.sh /usr/bin/python3 tests/soak/soak_session.py "$output/program/quelvo-player" "$output" \
  "$minutes" "$settle" "$reload_every"
status=$?
set -e

if command -v gnuplot >/dev/null; then
  gnuplot -e "data='$output/soak.csv'; picture='$output/soak.png'; settle=$settle" tests/soak/plot.gp
  echo "Plot: $output/soak.png"
else
  echo "No plot: gnuplot is missing (tests/soak/install-plot-tool.sh installs it)"
fi
echo "Figures: $output"
exit "$status"
