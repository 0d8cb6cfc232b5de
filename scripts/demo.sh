#!/usr/bin/env bash
# Builds the demo configuration, starts the bundled vendor site on loopback and runs the
# player against it. With a display the player opens there until the user quits it; without
# one it runs in a virtual desktop session, and a screenshot is taken once the page has loaded.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset demo
cmake --build --preset demo --target quelvo-player quelvo-demo-site

build=build/demo
source scripts/vendor-site.sh
site_log=$(mktemp)
trap 'rm -f "$site_log"' EXIT
start_vendor_site "$build" "$site_log"
trap 'kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; rm -f "$site_log"' EXIT
echo "Demo vendor site: $(sed -n 's/^ready //p' "$site_log")"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/quelvo-player"
else
  scripts/desktop-session.sh scripts/demo-screenshot.sh "$build/quelvo-player" "$build/screenshot.png"
fi
