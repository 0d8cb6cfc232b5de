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
