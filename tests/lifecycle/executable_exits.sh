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
# The profile is wiped twice: once on the answer, while the browser engine still runs, and again
# once the engine has ended. strace follows the player's main thread, which does both, so the
# first can be told from the second: it comes before the engine's processes are looked for
# (the listing of /proc) and ended.
# Where the machine lets no process follow another (ptrace forbidden), the rest is still checked
# and the test then says it was skipped, and why.
touch "$profile/wiped-on-the-answer"
strace -p "$player_pid" -e trace=unlinkat,openat -o "$work/calls.log" 2>"$work/strace.log" &
strace_pid=$!
followed=1
until grep -q "Process $player_pid attached" "$work/strace.log" 2>/dev/null; do
  kill -0 "$strace_pid" 2>/dev/null || { followed=; break; }
  sleep 0.1
done
say_yes_and_wait_for_the_end
wait "$strace_pid" || true
if [ -n "$followed" ]; then
  first_wipe=$(grep -n -m1 '"wiped-on-the-answer", 0) *= 0' "$work/calls.log" | cut -d: -f1 || true)
  engine_ended=$(grep -n -m1 'openat(AT_FDCWD, "/proc", ' "$work/calls.log" | cut -d: -f1 || true)
  [ -n "$engine_ended" ] || { echo "the player's end was not followed:"; tail "$work/calls.log"; exit 1; }
  [ -n "$first_wipe" ] && [ "$first_wipe" -lt "$engine_ended" ] ||
    { echo "the profile was not wiped on the answer, only after the engine ended"; grep -n 'wiped-on\|"/proc", ' "$work/calls.log"; exit 1; }
  echo "the profile was wiped on the answer"
fi
# One farewell in all: none on "No".
[ "$(farewells)" -eq "$((before + 1))" ] || { echo "not one farewell at the notification server"; dunstctl history; exit 1; }
echo "the farewell reached the notification server"
wait_for_the_engine
[ ! -e "$profile" ] || { echo "the profile folder is still there:"; find "$profile" | head; exit 1; }
echo "the profile folder is gone"
if [ -z "$followed" ]; then
  echo "skipped: strace could not follow the player, so the wipe on the answer was not told from the one after the engine:"
  cat "$work/strace.log"
  exit 77
fi
