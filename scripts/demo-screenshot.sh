#!/usr/bin/env bash
# Inside a desktop session: runs the player until its page has loaded (the window takes the
# page's title), saves a screenshot of the whole screen and stops the player.
#   usage: scripts/demo-screenshot.sh PLAYER SCREENSHOT.png
set -euo pipefail
player=$1 screenshot=$2

"$player" &
player_pid=$!
trap 'kill "$player_pid" 2>/dev/null || true; wait "$player_pid" 2>/dev/null || true' EXIT

loaded=""
for _ in $(seq 600); do
  for window in $(xdotool search --onlyvisible --pid "$player_pid" --name . 2>/dev/null || true); do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    if [ -n "$name" ] && [ "$name" != "Quelvo Player" ]; then loaded=$name; fi
  done
  [ -n "$loaded" ] && break
  kill -0 "$player_pid" 2>/dev/null || { echo "the player ended early"; exit 1; }
  sleep 0.1
done
[ -n "$loaded" ] || { echo "the page did not load within a minute"; exit 1; }
sleep 2  # let the page paint

/usr/bin/python3 - "$screenshot" <<'PYTHON'
import sys
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
root = Gdk.get_default_root_window()
picture = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
picture.savev(sys.argv[1], "png", [], [])
PYTHON
echo "Window title: $loaded"
echo "Screenshot: $(realpath "$screenshot")"
