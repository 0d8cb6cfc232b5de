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

# --- "No": the close request is refused, the program runs on.
close_and_answer No
sleep 0.5
kill -0 "$player_pid" || { echo "the player ended on No"; exit 1; }
xwininfo -id "$window" | grep -q "Map State: IsViewable" || { echo "the window closed on No"; exit 1; }
[ "$(farewells)" -eq "$before" ] || { echo "a farewell on No"; exit 1; }
echo "on No the window stays and the program runs"

# --- "Si": farewell, pause, profile wiped, status 0.
say_yes_and_wait_for_the_end
[ "$(farewells)" -eq "$((before + 1))" ] || { echo "no farewell reached the notification server"; dunstctl history; exit 1; }
echo "the farewell reached the notification server"
wait_for_the_engine
[ ! -e "$profile" ] || { echo "the profile folder is still there:"; find "$profile" | head; exit 1; }
echo "the profile folder is gone"
