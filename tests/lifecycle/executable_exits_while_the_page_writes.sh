#!/usr/bin/env bash
# The page writes the browser's storage without pause, and many times more as the program ends,
# while the machine is busy computing and writing to its disk (the engine's processes then take
# longer to end). The built player is ended the user's way several times in a row: each time
# nothing of the browser profile is left beside it once it has ended, no process of the browser
# engine outlives it, and nothing comes back afterwards.
set -euo pipefail
runs=4

if [ "${1:-}" != --one-run ]; then
  load=$(mktemp -d)
  trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$load"' EXIT
  # Bounded even if this script is killed before its end.
  for _ in $(seq "$(nproc)"); do timeout 600 sh -c 'while :; do :; done' & done
  timeout 600 sh -c 'while :; do dd if=/dev/zero of="$0/disk" bs=1M count=16 conv=fsync status=none; done' "$load" &
  for run in $(seq "$runs"); do
    echo "--- run $run of $runs"
    bash "$0" --one-run "$@"
  done
  exit 0
fi
shift

player_page="$(dirname "$0")/writing_page.html"
source "$(dirname "$0")/running_player.sh"

# The page's first writes have reached the profile.
for _ in $(seq 300); do [ -d "$profile/CacheStorage" ] && break; sleep 0.1; done
[ -d "$profile/CacheStorage" ] || { echo "the page wrote nothing into the profile"; exit 1; }

say_yes_and_wait_for_the_end
[ ! -e "$profile" ] || { echo "the profile folder is there when the player has ended:"; find "$profile"; exit 1; }
outliving=""
for pid in $engine; do
  [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] && outliving+=" $pid"
done
[ -z "$outliving" ] || { echo "processes of the browser engine outlived the player:$outliving"; exit 1; }
wait_for_the_engine
[ ! -e "$profile" ] || { echo "the profile folder came back after the player had ended:"; find "$profile"; exit 1; }
echo "the profile folder is gone, and stays gone"
