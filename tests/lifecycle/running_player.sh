# Sourced first by the scripts that run the built player to its end the user's way, with their
# arguments: PLAYER SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT ANSWER_DIALOG. Starts the
# bundled site and the player, waits for the player's page and sets player_pid, window, work
# (a folder of the script's own, with the logs) and profile (the folder beside the player);
# everything still running at the script's end is stopped. A script that sets the array
# start_player_with before sourcing has the player started through that command; one that sets
# player_page (an HTML file) has the site serve it as the player's page.
start_player_with=("${start_player_with[@]}")
player=$1 site=$2 certificates=$3 https_port=$4 probe_port=$5 answer_dialog=$6
work=$(mktemp -d)
profile="$(dirname "$(realpath "$player")")/CustomCache"
cleanup() {
  kill "${player_pid:-}" "${site_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../startup/demo_site.sh"
start_demo_site "$site" "$certificates" "$https_port" "$probe_port" "${player_page:-}"
"${start_player_with[@]}" "$player" >"$work/player.log" 2>&1 &
player_pid=$!
window=$(page_window "$player_pid")

# Asks the window manager to close the window and answers the question with $1.
close_and_answer() {
  xdotool windowactivate --sync "$window" || { echo "the window could not be activated"; exit 1; }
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

# Those of the player's descendants whose process name is $1, one pid a line.
descendants_named() {
  local pid
  for pid in $(descendants "$player_pid"); do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null || true)" = "$1" ]; then echo "$pid"; fi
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

# Answers the exit question with "Si" and waits for the player's end, which must come with
# status 0; says how long after the answer. Sets engine: the browser engine's processes.
say_yes_and_wait_for_the_end() {
  local answered ended status=0
  engine=$(descendants "$player_pid")
  close_and_answer Si
  answered=$(date +%s.%N)
  wait "$player_pid" || status=$?
  ended=$(date +%s.%N)
  player_pid=""
  [ "$status" -eq 0 ] || { echo "the player ended with status $status"; cat "$work/player.log"; exit 1; }
  echo "the player ended with status 0, $(/usr/bin/python3 -c "print(round($ended - $answered, 2))") s after the answer"
}

# Waits until the engine's processes have ended too: they have no more to write then.
wait_for_the_engine() {
  local alive
  # shellcheck disable=SC2086
  alive=$(processes_end $engine) || { echo "the browser engine's processes outlived the program by 10 s:$alive"; exit 1; }
}
