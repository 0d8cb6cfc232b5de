#!/usr/bin/env bash
# The built program shows its page from a web process in the browser engine's sandbox: the web
# process runs under the sandbox launcher, in a view of the file system of its own, beside the
# D-Bus proxy; a screen reader reads the page's heading through the accessibility bus (which the
# web process reaches through the proxy); at the end the engine's processes, the launchers and
# the proxy included, end with the program.
set -euo pipefail
# The sandbox needs a user namespace; where the machine lets none be made (in a chroot the kernel
# refuses them) the test is skipped (exit status 77) and says why.
unshare --user true 2>/dev/null || { echo "SKIPPED: this machine lets no user namespace be made"; exit 77; }
source "$(dirname "$0")/../lifecycle/running_player.sh"
read_headings=$7

web=""
for _ in $(seq 100); do
  web=$(descendants_named WebKitWebProces); web=${web%%$'\n'*}
  [ -n "$web" ] && break
  sleep 0.1
done
[ -n "$web" ] || { echo "no web process"; exit 1; }
[ "$(cat "/proc/$(awk '{print $4}' "/proc/$web/stat")/comm")" = bwrap ] || { echo "the web process runs outside the sandbox launcher"; exit 1; }
[ "$(readlink "/proc/$web/ns/mnt")" != "$(readlink "/proc/$player_pid/ns/mnt")" ] || { echo "the web process shares the program's mounts"; exit 1; }
echo "the web process runs in the sandbox"
[ -n "$(descendants_named xdg-dbus-proxy)" ] || { echo "no D-Bus proxy among the engine's processes"; exit 1; }

/usr/bin/python3 "$read_headings" "$player_pid" 30 >"$work/headings.log" 2>&1 || { cat "$work/headings.log"; exit 1; }
grep -qx 'heading:Quelvo Player' "$work/headings.log" || { echo "the page's heading was not read:"; cat "$work/headings.log"; exit 1; }
echo "a screen reader reads the page's heading"

grep -q "sandbox" "$work/player.log" && { echo "the player says it runs without the sandbox:"; cat "$work/player.log"; exit 1; }
say_yes_and_wait_for_the_end
wait_for_the_engine
echo "the engine's processes, the sandbox launchers and the D-Bus proxy ended with the program"
