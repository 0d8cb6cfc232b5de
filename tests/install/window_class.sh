#!/usr/bin/env bash
# The installed program's window is known to the desktop by the installed desktop entry's id:
# its class on X11 (WM_CLASS, both halves) and its app id on Wayland equal the entry's file name
# without ".desktop", and the entry's StartupWMClass names that class. Docks and task switchers
# find the window's name and icon that way.
#   usage: window_class.sh BUILD_DIR SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT
# On a Wayland desktop (WAYLAND_DISPLAY set, no DISPLAY) the app id is read from the program's
# own protocol log (WAYLAND_DEBUG), as the program sends it to the compositor.
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"
install_and_start_site "$@"
entries=("$work"/root/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry installed: ${entries[*]}"
id=$(basename "${entries[0]}" .desktop)
grep -qxF "StartupWMClass=$id" "${entries[0]}" || fail "the entry's StartupWMClass is not $id: $(grep StartupWMClass "${entries[0]}")"
echo "installed desktop entry $id.desktop, StartupWMClass=$id"

if [ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ]; then
  WAYLAND_DEBUG=client "$work/root/usr/bin/quelvo-player" >"$work/player.log" 2>&1 &
  player_pid=$!
  players+=("$player_pid")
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
  players+=("$player_pid")
  window=$(page_window "$player_pid")
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
  [ "$class" = "\"$id\", \"$id\"" ] || fail "the window's class is $class, not \"$id\", \"$id\""
  echo "the window's X11 class: $class"
fi
