# Sourced by the scripts that end the built player the user's way. Needs work, player_pid,
# window and answer_dialog set.

# Asks the window manager to close the window and answers the question with $1.
close_and_answer() {
  xdotool windowactivate --sync "$window"
  xdotool key alt+F4
  /usr/bin/python3 "$answer_dialog" "$player_pid" "$1" 30 >"$work/answer.log" 2>&1 || { cat "$work/answer.log"; exit 1; }
  grep -qx 'title:Quelvo Player' "$work/answer.log" || { echo "wrong dialog:"; cat "$work/answer.log"; exit 1; }
  grep -qx 'text:¿Estás seguro de que deseas cerrar la aplicación?' "$work/answer.log" || { cat "$work/answer.log"; exit 1; }
}

# The processes started by process $1, and theirs (the browser engine's), one pid a line.
descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}

# Waits up to 10 s until none of the processes $@ runs any more (ended, or ended and not yet
# collected); prints those still running at the limit and fails then.
processes_end() {
  local alive pid
  for _ in $(seq 100); do
    alive=""
    for pid in "$@"; do
      [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] && alive+=" $pid"
    done
    [ -z "$alive" ] && return 0
    sleep 0.1
  done
  echo "$alive"
  return 1
}
