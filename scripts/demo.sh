#!/usr/bin/env bash
# Builds the demo configuration, starts the bundled vendor site on loopback and runs the
# player against it. With a display the player opens there until the user quits it; without
# one it runs in a virtual desktop session, and a screenshot is taken once the page has loaded.
# Either way the player writes only under build/demo.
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

# The demo run has folder settings of its own under build/demo/user: the launcher the program
# puts on the desktop, the downloads and whatever the toolkit and the browser engine keep in the
# user's configuration, cache and data folders land there, never in the user's own. (HOME stays:
# the user's display may need the authority file in it.)
user=$PWD/$build/user
mkdir -p "$user/config" "$user/cache" "$user/data" "$user/state" "$user/Desktop" "$user/Downloads"
printf 'XDG_DESKTOP_DIR="%s"\nXDG_DOWNLOAD_DIR="%s"\n' "$user/Desktop" "$user/Downloads" >"$user/config/user-dirs.dirs"
export XDG_CONFIG_HOME=$user/config XDG_CACHE_HOME=$user/cache XDG_DATA_HOME=$user/data XDG_STATE_HOME=$user/state
echo "Demo folders: $user"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/quelvo-player"
else
  scripts/desktop-session.sh scripts/demo-screenshot.sh "$build/quelvo-player" "$build/screenshot.png"
fi
