#!/usr/bin/env bash
# The installed program's window is known to the desktop by the installed desktop entry's id:
# its class on X11 (WM_CLASS, both halves) and its app id on Wayland equal the entry's file name
# without ".desktop", and the entry's StartupWMClass names that class. Docks and task switchers
# find the window's name and icon that way.
#   usage: window_class.sh BUILD_DIR SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT
# On a Wayland desktop (WAYLAND_DISPLAY set, no DISPLAY) the app id is read from the program's
# own protocol log (WAYLAND_DEBUG), as the program sends it to the compositor.
set -euo pipefail
build=$1 site=$2 certificates=$3 https_port=$4 probe_port=$5
work=$(mktemp -d)
cleanup() {
  kill "${player_pid:-}" "${site_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$(dirname "$0")/../startup/demo_site.sh"
start_demo_site_in_test_home "$site" "$certificates" "$https_port" "$probe_port"

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; exit 1; }
entries=("$work"/root/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry installed: ${entries[*]}"
id=$(basename "${entries[0]}" .desktop)
grep -qxF "StartupWMClass=$id" "${entries[0]}" || fail "the entry's StartupWMClass is not $id: $(grep StartupWMClass "${entries[0]}")"
echo "installed desktop entry $id.desktop, StartupWMClass=$id"

if [ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ]; then
  WAYLAND_DEBUG=client "$work/root/usr/bin/quelvo-player" >"$work/player.log" 2>&1 &
  player_pid=$!
  app_id=""
  for _ in $(seq 300); do
    app_id=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\([^"]*\)").*/\1/p' "$work/player.log" | head -n1)
    [ -n "$app_id" ] && break
    kill -0 "$player_pid" 2>/dev/null || { tail -n 40 "$work/player.log"; fail "the player ended early"; }
    sleep 0.1
  done
  [ "$app_id" = "$id" ] || fail "the window's app id is \"$app_id\", not $id"
  echo "the window's Wayland app id: $app_id"
else
  "$work/root/usr/bin/quelvo-player" >"$work/player.log" 2>&1 &
  player_pid=$!
  window=$(page_window "$player_pid")
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
  [ "$class" = "\"$id\", \"$id\"" ] || fail "the window's class is $class, not \"$id\", \"$id\""
  echo "the window's X11 class: $class"
fi
