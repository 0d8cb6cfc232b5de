#!/usr/bin/env bash
# Closes a window as a user does: waits for the visible window of a process with exactly the
# given title, activates it and presses the window manager's close keys (Alt+F4).
#   usage: close_window.sh PID TITLE [TIMEOUT_SECONDS]
set -uo pipefail
pid=$1 title=$2 limit=${3:-20}

deadline=$((SECONDS + limit))
window=
while [ -z "$window" ]; do
  for candidate in $(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null); do
    # The search matches a pattern; only the exact title counts.
    if [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" = "$title" ]; then window=$candidate; break; fi
  done
  [ -n "$window" ] && break
  [ "$SECONDS" -ge "$deadline" ] && { echo "no window \"$title\" of process $pid" >&2; exit 1; }
  sleep 0.1
done

visible() { xwininfo -id "$window" 2>/dev/null | grep -q "Map State: IsViewable"; }

# The window manager's close key acts on the window it counts as active: activated, the window
# is the root's _NET_ACTIVE_WINDOW before the key is pressed (--sync waits for that).
xdotool windowactivate --sync "$window" 2>/dev/null || { echo "the window \"$title\" could not be activated" >&2; exit 1; }
[ "$(xdotool getactivewindow)" = "$window" ] || { echo "the window \"$title\" is not the active one" >&2; exit 1; }
xdotool key alt+F4
for _ in $(seq 100); do visible || exit 0; sleep 0.1; done
echo "the window \"$title\" stayed open" >&2
exit 1
