#!/usr/bin/env bash
# The built program, started as a user starts it, opens its borderless 1378 x 806 window in
# the middle of the screen, no smaller than that, and shows the vendor's page, whose title
# becomes the window's title; the browsers' profile lies beside the executable, and what an
# earlier run left in it is wiped when the window shows. Its launcher is on the desktop.
set -euo pipefail
player=$1 site=$2 certificates=$3 https_port=$4 probe_port=$5
work=$(mktemp -d)
cleanup() {
  kill "${player_pid:-}" "${site_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/demo_site.sh"
start_demo_site_in_test_home "$site" "$certificates" "$https_port" "$probe_port"

profile="$(dirname "$(realpath "$player")")/CustomCache"
mkdir -p "$profile/left-by-an-earlier-run"
echo stale >"$profile/left-by-an-earlier-run/.stale"

"$player" >"$work/player.log" 2>&1 &
player_pid=$!

window=$(page_window "$player_pid")

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window at $X,$Y, $WIDTH x $HEIGHT on a $screen_width x $screen_height screen"
[ "$WIDTH" -eq 1378 ] && [ "$HEIGHT" -eq 806 ] || { echo "wrong size"; exit 1; }
[ "$X" -eq $(((screen_width - 1378) / 2)) ] && [ "$Y" -eq $(((screen_height - 806) / 2)) ] || { echo "not centred"; exit 1; }

# No frame of the window manager's around it.
frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
[ -z "$frame" ] || [ "$frame" = "0, 0, 0, 0" ] || { echo "framed: $frame"; exit 1; }

# The design size is also the smallest. The window manager takes the requests in turn: once the
# move asked for after the smaller size has come about, the size has been dealt with.
xdotool windowsize "$window" 900 500
xdotool windowmove "$window" $((X + 10)) "$Y"
moved_to=$((X + 10))
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -eq "$moved_to" ] && break
  sleep 0.1
done
[ "$X" -eq "$moved_to" ] || { echo "the window did not move to x $moved_to: $X"; exit 1; }
[ "$WIDTH" -ge 1378 ] && [ "$HEIGHT" -ge 806 ] || { echo "shrank to $WIDTH x $HEIGHT"; exit 1; }
echo "borderless, centred, 1378 x 806 at least"

# The browsers keep their profile beside the executable, without what the earlier run left.
[ -d "$profile" ] && [ -n "$(ls -A "$profile")" ] || { echo "no browser profile in $profile"; exit 1; }
[ ! -e "$profile/left-by-an-earlier-run" ] || { echo "the earlier run's files are still in $profile"; exit 1; }
echo "browser profile in $profile, the earlier run's files gone"

# The launcher on the desktop starts this executable.
grep -qFx "Exec=\"$(realpath "$player")\"" "$launcher" || { echo "no launcher of $player:"; cat "$launcher" || true; exit 1; }
echo "the launcher on the desktop starts $(realpath "$player")"
