#!/usr/bin/env bash
# A copy of the built program in a folder whose name holds blanks, quotes, "$", backquotes, a
# backslash, "%", "=", ";" and accents puts its own launcher on the desktop at start: valid
# by desktop-file-validate, and read back by the Desktop Entry rules it starts exactly that
# copy, in its folder, with its icon, and nothing else. The user's home is the test's own.
set -euo pipefail
player=$1
work=$(mktemp -d)
cleanup() {
  kill "${player_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../startup/test_home.sh"
use_test_home "$work/casa de José" "Área de trabajo"

folder="$work/Programas de José \"\$(touch ejecutado)\" \`touch ejecutado\` a\\b 100% %f = ; 'ñ' "
mkdir -p "$folder"
cp "$player" "$(dirname "$player")/quelvo-player.png" "$folder/"
[ ! -e "$(dirname "$player")/Cooper-Black.ttf" ] || cp "$(dirname "$player")/Cooper-Black.ttf" "$folder/"

(cd "$work" && exec "$folder/quelvo-player") >"$work/player.log" 2>&1 &
player_pid=$!
for _ in $(seq 300); do
  [ -e "$launcher" ] && break
  kill -0 "$player_pid" 2>/dev/null || { echo "the player ended early"; cat "$work/player.log"; exit 1; }
  sleep 0.1
done
[ -e "$launcher" ] || { echo "no launcher on the desktop"; cat "$work/player.log"; exit 1; }
kill "$player_pid"
wait "$player_pid" 2>/dev/null || true
echo "--- $launcher"
cat "$launcher"

[ -x "$launcher" ] || { echo "the launcher is not executable"; exit 1; }
complaints=$(desktop-file-validate "$launcher" 2>&1) || true
[ -z "$complaints" ] || { echo "desktop-file-validate: $complaints"; exit 1; }

/usr/bin/python3 - "$launcher" "$folder" <<'PY'
import sys
from gi.repository import GLib
launcher, folder = sys.argv[1], sys.argv[2]
keys = GLib.KeyFile()
keys.load_from_file(launcher, GLib.KeyFileFlags.NONE)
value = lambda key: keys.get_string("Desktop Entry", key)
# Exec: "%%" stands for "%", then the shell's quoting.
exec_line = value("Exec")
assert "%" not in exec_line.replace("%%", ""), "a field code in Exec: " + exec_line
ok, argv = GLib.shell_parse_argv(exec_line.replace("%%", "%"))
expected = {"argv": [folder + "/quelvo-player"], "Path": folder, "Icon": folder + "/quelvo-player.png",
            "Type": "Application", "Name": "Quelvo Player", "Terminal": "false"}
found = {"argv": argv, **{key: value(key) for key in ("Path", "Icon", "Type", "Name", "Terminal")}}
assert found == expected, f"read back:\n{found}\nexpected:\n{expected}"
print("read back: the copy in its folder, with its icon, and nothing else")
PY
[ -z "$(find "$work" -name ejecutado)" ] || { echo "a command in the folder's name ran"; exit 1; }
