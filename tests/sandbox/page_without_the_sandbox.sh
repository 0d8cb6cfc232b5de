#!/usr/bin/env bash
# Where the system lets no user namespace be made, the browser engine's sandbox cannot start: the
# built program shows its page all the same, from a web process outside any sandbox, and says so
# once on its standard error. The player runs in a user namespace of this script's own whose
# kernel limit of further user namespaces is none, as some containers set it. (The player is
# root in that namespace: the test runs as root, as the desktop session's bus then accepts it.)
set -euo pipefail
start_player_with=(unshare --user --map-root-user
                   bash -c 'echo 0 >/proc/sys/user/max_user_namespaces && exec "$0"')
# Where the machine itself lets none be made (in a chroot the kernel refuses them), the player
# meets that as it is.
unshare --user true 2>/dev/null || start_player_with=()
source "$(dirname "$0")/../lifecycle/running_player.sh"
read_headings=$7
notice="Quelvo Player: este sistema no permite crear espacios de nombres de usuario; las páginas se muestran sin el aislamiento (sandbox) del navegador."

/usr/bin/python3 "$read_headings" "$player_pid" 30 >"$work/headings.log" 2>&1 || { cat "$work/headings.log"; exit 1; }
grep -qx 'heading:Quelvo Player' "$work/headings.log" || { echo "the page's heading was not read:"; cat "$work/headings.log"; exit 1; }
echo "the page shows, and a screen reader reads its heading"

web=$(descendants_named WebKitWebProces); web=${web%%$'\n'*}
[ -n "$web" ] || { echo "no web process"; exit 1; }
[ "$(readlink "/proc/$web/ns/mnt")" = "$(readlink "/proc/$player_pid/ns/mnt")" ] || { echo "the web process runs in a sandbox after all"; exit 1; }

# The web process started anew after a crash says nothing more.
kill -KILL "$web"
for _ in $(seq 100); do
  again=$(descendants_named WebKitWebProces); again=${again%%$'\n'*}
  [ -n "$again" ] && [ "$again" != "$web" ] && break
  sleep 0.1
done
[ -n "$again" ] && [ "$again" != "$web" ] || { echo "no new web process after the crash"; exit 1; }
/usr/bin/python3 "$read_headings" "$player_pid" 30 >"$work/headings.log" 2>&1 || { cat "$work/headings.log"; exit 1; }
say_yes_and_wait_for_the_end
count=$(grep -cxF "$notice" "$work/player.log" || true)
[ "$count" -eq 1 ] || { echo "the notice came $count times:"; cat "$work/player.log"; exit 1; }
echo "the player said once that it runs without the sandbox"
