#!/usr/bin/env bash
# Inside a desktop session: runs the player until its page has loaded (the window takes the
# page's title), saves a screenshot of the whole screen and stops the player.
#   usage: scripts/demo-screenshot.sh PLAYER SCREENSHOT.png
set -euo pipefail
player=$1 screenshot=$2

"$player" &
player_pid=$!
trap 'kill "$player_pid" 2>/dev/null || true; wait "$player_pid" 2>/dev/null || true' EXIT

loaded="" page_window=""
for _ in $(seq 600); do
  for window in $(xdotool search --onlyvisible --pid "$player_pid" --name . 2>/dev/null || true); do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    if [ -n "$name" ] && [ "$name" != "Quelvo Player" ]; then loaded=$name page_window=$window; fi
  done
  [ -n "$loaded" ] && break
  kill -0 "$player_pid" 2>/dev/null || { echo "the player ended early"; exit 1; }
  sleep 0.1
done
[ -n "$loaded" ] || { echo "the page did not load within a minute"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$page_window")"

# The title comes with the page's first bytes, the paint later: the screenshot is taken once the
# window shows more than one colour and two looks at it in a row agree.
/usr/bin/python3 - "$screenshot" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PYTHON'
import sys
import time
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
screenshot, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:])
root = Gdk.get_default_root_window()
def window_pixels():
    picture = Gdk.pixbuf_get_from_window(root, x, y, width, height)
    return picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
def colours(pixels, stride, channels):
    at = (row * stride + column * channels for row in range(0, height, 8) for column in range(0, width, 8))
    return {pixels[start:start + 3] for start in at}
previous = None
deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    pixels = window_pixels()
    if pixels == previous and len(colours(*pixels)) > 1:
        break
    previous = pixels
    time.sleep(0.2)
else:
    print("the page did not finish painting within 30 s")
    sys.exit(1)
picture = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
picture.savev(screenshot, "png", [], [])
PYTHON
echo "Window title: $loaded"
echo "Screenshot: $(realpath "$screenshot")"
