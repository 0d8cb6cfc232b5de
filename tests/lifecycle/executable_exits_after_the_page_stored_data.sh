#!/usr/bin/env bash
# The page keeps data in the browser's storage (local storage and IndexedDB), the last of it
# just before the user says "Si": once the built program and the browser engine's processes
# have ended, nothing of the browser profile is left beside the program, also not what the
# engine writes after the program's own wipe.
set -euo pipefail
player=$1 site=$2 certificates=$3 https_port=$4 probe_port=$5 answer_dialog=$6
work=$(mktemp -d)
profile="$(dirname "$(realpath "$player")")/CustomCache"
cleanup() {
  kill "${player_pid:-}" "${site_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../startup/demo_site.sh"
source "$(dirname "$0")/exit_question.sh"
start_demo_site "$site" "$certificates" "$https_port" "$probe_port"

"$player" >"$work/player.log" 2>&1 &
player_pid=$!
window=$(page_window "$player_pid")

# Each key the page answers is kept in its local storage and in IndexedDB, which the browser
# engine writes to its files when it sees fit: here its first data, right before the question.
# A click in the page's middle gives it the keyboard.
xdotool windowactivate --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
xdotool key F1 F2
engine=$(descendants "$player_pid")
close_and_answer Si
answered=$(date +%s.%N)
status=0
wait "$player_pid" || status=$?
ended=$(date +%s.%N)
player_pid=""
[ "$status" -eq 0 ] || { echo "the player ended with status $status"; cat "$work/player.log"; exit 1; }
echo "the player ended with status 0, $(/usr/bin/python3 -c "print(round($ended - $answered, 2))") s after the answer"

# The engine's processes have no more to write once they have ended.
# shellcheck disable=SC2086
alive=$(processes_end $engine) || { echo "the browser engine's processes outlived the program by 10 s:$alive"; exit 1; }
[ ! -e "$profile" ] || { echo "the profile folder is back after the program ended:"; find "$profile"; exit 1; }
echo "the profile folder is gone"
