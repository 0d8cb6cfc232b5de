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
# The profile is wiped twice: once on the answer, while the browser engine still runs, and again
# once the engine has ended. strace follows the player's main thread, which does both, so the
# first can be told from the second: it comes before the engine's processes are looked for
# (the listing of /proc) and ended.
touch "$profile/wiped-on-the-answer"
strace -p "$player_pid" -e trace=unlinkat,openat -o "$work/calls.log" 2>"$work/strace.log" &
strace_pid=$!
until grep -q "Process $player_pid attached" "$work/strace.log" 2>/dev/null; do
  kill -0 "$strace_pid" 2>/dev/null || { echo "strace could not follow the player:"; cat "$work/strace.log"; exit 1; }
  sleep 0.1
done
say_yes_and_wait_for_the_end
wait "$strace_pid" || true
first_wipe=$(grep -n -m1 '"wiped-on-the-answer", 0) *= 0' "$work/calls.log" | cut -d: -f1 || true)
engine_ended=$(grep -n -m1 'openat(AT_FDCWD, "/proc", ' "$work/calls.log" | cut -d: -f1 || true)
[ -n "$engine_ended" ] || { echo "the player's end was not followed:"; tail "$work/calls.log"; exit 1; }
[ -n "$first_wipe" ] && [ "$first_wipe" -lt "$engine_ended" ] ||
  { echo "the profile was not wiped on the answer, only after the engine ended"; grep -n 'wiped-on\|"/proc", ' "$work/calls.log"; exit 1; }
echo "the profile was wiped on the answer"
[ "$(farewells)" -eq "$((before + 1))" ] || { echo "no farewell reached the notification server"; dunstctl history; exit 1; }
echo "the farewell reached the notification server"
wait_for_the_engine
[ ! -e "$profile" ] || { echo "the profile folder is still there:"; find "$profile" | head; exit 1; }
echo "the profile folder is gone"
