#!/usr/bin/env bash
# The page keeps data in the browser's storage (local storage and IndexedDB) just before the
# user says "Si", and once more when it is hidden as its window goes away at the program's end,
# after the wipe at the exit: once the built program and the browser engine's processes have
# ended, nothing of the browser profile is left beside the program.
set -euo pipefail
source "$(dirname "$0")/running_player.sh"

# Each key the page answers is kept in its local storage and in IndexedDB, which the browser
# engine writes to its files when it sees fit: here its first data, right before the question.
# A click in the page's middle gives it the keyboard.
xdotool windowactivate --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
xdotool key F1 F2
say_yes_and_wait_for_the_end
wait_for_the_engine
[ ! -e "$profile" ] || { echo "the profile folder is back after the program ended:"; find "$profile"; exit 1; }
echo "the profile folder is gone"
