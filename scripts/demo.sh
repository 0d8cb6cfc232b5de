#!/usr/bin/env bash
# Builds the demo configuration, starts the bundled vendor site on loopback and runs the
# player against it. With a display the player opens there until the user quits it; without
# one it runs in a virtual desktop session, and a screenshot is taken once the page has loaded.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset demo
cmake --build --preset demo --target quelvo-player quelvo-demo-site

build=build/demo
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
vendor_host=$(setting QUELVO_VENDOR_HOST)
probe_port=$(setting QUELVO_PROBE_PORT)

site_log=$(mktemp)
"$build/demo/site/quelvo-demo-site" --https-port "${vendor_host##*:}" --probe-port "$probe_port" \
  --cert "$build/demo-site/localhost-cert.pem" --key "$build/demo-site/localhost-key.pem" >"$site_log" 2>&1 &
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; rm -f "$site_log"' EXIT
for _ in $(seq 100); do grep -q '^ready' "$site_log" && break; sleep 0.1; done
grep -q '^ready' "$site_log" || { cat "$site_log"; exit 1; }
echo "Demo vendor site: $(sed -n 's/^ready //p' "$site_log")"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/quelvo-player"
else
  scripts/desktop-session.sh scripts/demo-screenshot.sh "$build/quelvo-player" "$build/screenshot.png"
fi
