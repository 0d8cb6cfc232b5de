#!/usr/bin/env bash
# The built program asked to close by the window manager (Alt+F4): on "No" it keeps running with
# its window; on "Si" the farewell reaches the notification server, the program ends with status
# 0 about half a second later, and the browser profile beside it is gone, also once the browser
# engine's processes have ended.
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
[ -d "$profile" ] || { echo "the browsers wrote no profile folder"; exit 1; }

farewells() {
  dunstctl close-all
  dunstctl history | /usr/bin/python3 -c '
import json, sys
history = json.load(sys.stdin)["data"][0]
print(sum(1 for n in history if n["summary"]["data"] == "Quelvo Player"
          and n["body"]["data"] == "Gracias por utilizar Quelvo Player.\nHasta pronto."))'
}
before=$(farewells)

# --- "No": the close request is refused, the program runs on.
close_and_answer No
sleep 0.5
kill -0 "$player_pid" || { echo "the player ended on No"; exit 1; }
xwininfo -id "$window" | grep -q "Map State: IsViewable" || { echo "the window closed on No"; exit 1; }
[ "$(farewells)" -eq "$before" ] || { echo "a farewell on No"; exit 1; }
echo "on No the window stays and the program runs"

# --- "Si": farewell, pause, profile wiped, status 0.
engine=$(descendants "$player_pid")
close_and_answer Si
answered=$(date +%s.%N)
status=0
wait "$player_pid" || status=$?
ended=$(date +%s.%N)
player_pid=""
[ "$status" -eq 0 ] || { echo "the player ended with status $status"; cat "$work/player.log"; exit 1; }
echo "the player ended with status 0, $(/usr/bin/python3 -c "print(round($ended - $answered, 2))") s after the answer"
[ "$(farewells)" -eq "$((before + 1))" ] || { echo "no farewell reached the notification server"; dunstctl history; exit 1; }
echo "the farewell reached the notification server"
# shellcheck disable=SC2086
alive=$(processes_end $engine) || { echo "the browser engine's processes outlived the program by 10 s:$alive"; exit 1; }
[ ! -e "$profile" ] || { echo "the profile folder is still there:"; find "$profile" | head; exit 1; }
echo "the profile folder is gone"
