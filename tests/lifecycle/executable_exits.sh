#!/usr/bin/env bash
# The built program asked to close by the window manager (Alt+F4): on "No" it keeps running with
# its window; on "Si" the farewell reaches the notification server, the program ends with status
# 0 about half a second later, and the browser profile beside it is gone, also once the browser
# engine's processes have ended.
set -euo pipefail
source "$(dirname "$0")/running_player.sh"
# The wipe when the window shows may come after the engine's first writes: the next ones come
# with the page.
for _ in $(seq 50); do [ -d "$profile" ] && break; sleep 0.1; done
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

# --- "No": the close request is refused, the program runs on. Once the question has gone, the
# window is asked to close once more: only a program that ran on with its window asks again.
close_and_answer No
# The question's window is titled "Quelvo Player" exactly (the search matches a pattern).
question_shown() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --pid "$player_pid" --name 'Quelvo Player' 2>/dev/null); do
    [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" = "Quelvo Player" ] && return 0
  done
  return 1
}
for _ in $(seq 100); do question_shown || break; sleep 0.1; done

# --- "Si": farewell, pause, profile wiped, status 0.
say_yes_and_wait_for_the_end
echo "on No the window stayed and the program ran on: asked again, it asked again"
# One farewell in all: none on "No".
[ "$(farewells)" -eq "$((before + 1))" ] || { echo "not one farewell at the notification server"; dunstctl history; exit 1; }
echo "the farewell reached the notification server"
wait_for_the_engine
[ ! -e "$profile" ] || { echo "the profile folder is still there:"; find "$profile" | head; exit 1; }
echo "the profile folder is gone"
