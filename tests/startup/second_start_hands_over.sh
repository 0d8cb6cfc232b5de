#!/usr/bin/env bash
# A second start of the built program from the same folder, while the first runs, hands over:
# it ends with status 0 at once, the first copy's browser profile and desktop launcher stay as
# they were, and the first copy's window comes to the front. Without a session bus both starts
# run alone.
set -euo pipefail
player=$1 site=$2 certificates=$3 https_port=$4 probe_port=$5
work=$(mktemp -d)
profile="$(dirname "$(realpath "$player")")/CustomCache"
players=()
cleanup() {
  kill "${players[@]}" "${other_pid:-}" "${site_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$profile/second-start-marker"
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/demo_site.sh"
start_demo_site_in_test_home "$site" "$certificates" "$https_port" "$probe_port"

# Starts the player in the background; its pid lands in `players`.
start_player() {
  "$player" >"$work/player-$1.log" 2>&1 &
  players+=($!)
}

running_players() { pgrep -c -x -f -- "$player" || true; }

# --- With the session bus: the second start hands over.
start_player first
first=${players[0]}
window=$(page_window "$first")
touch "$profile/second-start-marker"
launcher_written=$(stat -c '%i %Y' "$launcher")
# The user turns to another program's window.
xmessage -name other-program -title "Otro programa" "Otro programa" &
other_pid=$!
other=""
for _ in $(seq 100); do other=$(xdotool search --onlyvisible --name '^Otro programa$' 2>/dev/null | head -n1 || true); [ -n "$other" ] && break; sleep 0.1; done
[ -n "$other" ] || { echo "the other program's window did not open"; exit 1; }
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || { echo "the other program's window is not active"; exit 1; }

status=0
timeout 10 "$player" >"$work/player-second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "the second start ended with status $status"; cat "$work/player-second.log"; exit 1; }
echo "the second start ended with status 0"

active=""
for _ in $(seq 100); do
  active=$(xdotool getactivewindow 2>/dev/null || true)
  [ "$active" = "$window" ] && break
  sleep 0.1
done
[ "$active" = "$window" ] || { echo "the first copy's window did not come forward (active: $active)"; exit 1; }
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[#,] //')
[ "$((top))" -eq "$window" ] || { echo "the first copy's window is not on top (top: $top)"; exit 1; }
echo "the first copy's window is active again, on top"

[ -e "$profile/second-start-marker" ] || { echo "the second start touched the profile"; exit 1; }
[ "$(stat -c '%i %Y' "$launcher")" = "$launcher_written" ] || { echo "the second start wrote the launcher again"; exit 1; }
[ "$(running_players)" -eq 1 ] || { echo "$(running_players) players run"; exit 1; }
kill -0 "$first" || { echo "the first copy ended"; exit 1; }
echo "one player runs, its profile untouched"

kill "$first" "$other_pid"
wait "$first" "$other_pid" 2>/dev/null || true
players=()

# --- Without a session bus: each start runs alone, as both did before.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
start_player alone-1
start_player alone-2
page_window "${players[0]}" >/dev/null
page_window "${players[1]}" >/dev/null
[ "$(running_players)" -eq 2 ] || { echo "$(running_players) players run without a session bus"; exit 1; }
echo "without a session bus both starts run"
