#!/usr/bin/env bash
# A throwaway GNOME Shell 43 desktop (Wayland, headless, one 1920x1080 virtual monitor) for the
# tests: the real shell with its own notification server, its panel with the AppIndicator
# extension as the tray host (StatusNotifierWatcher), Xwayland for X clients, a private session
# bus, a private system bus, the accessibility bus, and settings, home and runtime folders of its
# own under the session folder. The shell runs in its "unsafe mode", which opens its Eval,
# Screenshot and Introspect interfaces to the tests (tests/desktops/gnome_shell.py).
#   scripts/gnome-shell-session.sh start DIR          starts the desktop, detached; exits 0 once ready
#   scripts/gnome-shell-session.sh run DIR COMMAND... runs COMMAND in that desktop, keeps its status
#   scripts/gnome-shell-session.sh stop DIR           ends everything the start made
#   scripts/gnome-shell-session.sh COMMAND...         start in a temporary folder, run, stop
# DIR gets: environment (lines to source), pids, the logs (*.log), runtime/ (0700), home/.
# QUELVO_GNOME_ANIMATIONS=1 keeps the shell's animations (off by default: banners, menus and the
# overview then change at once, and the idle shell draws less).
set -euo pipefail

self=$(readlink -f "$0")
socket_name=wayland-gnome
start_deadline=60   # seconds for one try of the shell to become ready
stop_deadline=10    # seconds for its processes to end after SIGTERM

die() { echo "gnome-shell-session: $*" >&2; exit 1; }

# The session's folders, from the session folder.
session_paths() {
  dir=$1
  runtime=$dir/runtime
  home=$dir/home
  system_bus_socket=$dir/system_bus_socket
}

# --- inside the new session (the start's detached process) -----------------------------------

# Runs as the leader of a session of its own: everything the desktop starts is in it.
inside_session() {
  session_paths "$1"
  echo $$ >"$dir/leader"
  # The bus daemon and every service it starts get these, so nothing reaches the real home.
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
  export XDG_RUNTIME_DIR=$runtime DBUS_SYSTEM_BUS_ADDRESS=unix:path=$system_bus_socket
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome DESKTOP_SESSION=gnome XDG_SESSION_TYPE=wayland
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE
  exec dbus-run-session -- bash "$self" _desktop "$dir"
}

# Runs on the session bus: the system bus, the settings, the accessibility bus, then the shell.
inside_bus() {
  session_paths "$1"
  printf '%s\n' "$DBUS_SESSION_BUS_ADDRESS" >"$dir/session-bus-address"
  local pids=()

  # The shell takes a system bus for granted (logind, accounts, power): a private one without those
  # services lets it fall back, where the machine's own would be missing or belong to somebody else.
  cat >"$dir/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$dir/system-bus.conf" --nofork --nopidfile --print-address=3 \
    3>"$dir/system-bus-address" >"$dir/system-bus.log" 2>&1 &
  pids+=($!)

  # The desktop's settings, in its own dconf database under home/.config (written through the
  # dconf service that this bus starts, with this session's folders).
  local animations=false
  [ -n "${QUELVO_GNOME_ANIMATIONS:-}" ] && animations=true
  {
    gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
    gsettings set org.gnome.shell disable-user-extensions false
    gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'
    gsettings set org.gnome.desktop.background picture-uri ''
    gsettings set org.gnome.desktop.background picture-uri-dark ''
    gsettings set org.gnome.desktop.background picture-options 'none'
    gsettings set org.gnome.desktop.background color-shading-type 'solid'
    gsettings set org.gnome.desktop.background primary-color '#3465a4'
    gsettings set org.gnome.desktop.background secondary-color '#3465a4'
    gsettings set org.gnome.desktop.interface enable-animations "$animations"
    gsettings set org.gnome.desktop.session idle-delay 0
    gsettings set org.gnome.desktop.screensaver lock-enabled false
    gsettings set org.gnome.desktop.screensaver idle-activation-enabled false
  } >"$dir/settings.log" 2>&1

  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/at-spi.log" 2>&1 &
  pids+=($!)

  for _ in $(seq 100); do [ -S "$system_bus_socket" ] && break; sleep 0.05; done

  # The shell's Xwayland puts its socket in the X socket folder, which a booted system makes at
  # start and a fresh container may lack; the shell will not make it.
  [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
  gnome-shell --headless --wayland --unsafe-mode --virtual-monitor 1920x1080 \
    --wayland-display="$socket_name" >"$dir/gnome-shell.log" 2>&1 &
  local shell=$!
  pids+=("$shell")
  printf '%s\n' "${pids[@]}" >"$dir/pids"
  # The session lasts as long as the shell; stop ends the rest.
  wait "$shell" || true
}

# --- outside: start, run, stop ---------------------------------------------------------------

session_bus() { cat "$dir/session-bus-address" 2>/dev/null; }

# Eval SCRIPT in the shell; prints the JSON of the result, fails when the shell did not answer
# or the script threw.
shell_eval() {
  local answer
  answer=$(DBUS_SESSION_BUS_ADDRESS=$(session_bus) timeout 10 gdbus call --session --dest org.gnome.Shell \
    --object-path /org/gnome/Shell --method org.gnome.Shell.Eval "$1" 2>/dev/null) || return 1
  case $answer in
    "(true, '"*) answer=${answer#"(true, '"}; printf '%s\n' "${answer%"')"}" ;;
    *) return 1 ;;
  esac
}

name_owned() {
  DBUS_SESSION_BUS_ADDRESS=$(session_bus) timeout 10 gdbus call --session --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null |
    grep -q true
}

tray_host_registered() {
  DBUS_SESSION_BUS_ADDRESS=$(session_bus) timeout 10 gdbus call --session --dest org.kde.StatusNotifierWatcher \
    --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}

# The shell has finished starting (its start-up animation ends with the overview open), the
# overview is closed, the notices of the start are dismissed, the AppIndicator extension is on
# and hosts the tray, the notification server owns its name.
desktop_ready() {
  [ "$(shell_eval 'Main.layoutManager._startingUp === false')" = true ] || return 1
  # The desktop starts with the overview open: a user closes it to see the windows.
  shell_eval 'Main.overview.visible && Main.overview.hide(); !Main.overview.visible && !Main.overview.animationInProgress' |
    grep -qx true || return 1
  # The shell's own notices of its start (as root: "Logged in as a privileged user"), so that the
  # tests find only their own notifications.
  shell_eval 'Main.messageTray.getSources().forEach(s => s.destroy()); Main.messageTray._banner === null' |
    grep -qx true || return 1
  [ "$(shell_eval 'Main.extensionManager.lookup("ubuntu-appindicators@ubuntu.com")?.state === 1')" = true ] ||
    return 1
  name_owned org.kde.StatusNotifierWatcher && tray_host_registered || return 1
  # The shell's notification server is a service of its own, started on the bus at the shell's start.
  name_owned org.freedesktop.Notifications
}

# The test's functions in the shell (tests/desktops/gnome_shell_probe.js), installed at the start so
# that their record of notifications covers the whole session.
install_probe() {
  shell_eval "$(cat "$(dirname "$self")/../tests/desktops/gnome_shell_probe.js")" >/dev/null
}

session_alive() {
  local leader
  leader=$(cat "$dir/leader" 2>/dev/null) || return 1
  kill -0 "$leader" 2>/dev/null
}

write_environment() {
  local display xauthority system_bus
  display=$(shell_eval 'imports.gi.GLib.getenv("DISPLAY") || ""') || display='""'
  xauthority=$(shell_eval 'imports.gi.GLib.getenv("XAUTHORITY") || ""') || xauthority='""'
  display=${display//\"/} xauthority=${xauthority//\"/}
  system_bus=$(head -n1 "$dir/system-bus-address")
  {
    printf 'export %s=%q\n' \
      XDG_RUNTIME_DIR "$runtime" WAYLAND_DISPLAY "$socket_name" \
      DBUS_SESSION_BUS_ADDRESS "$(session_bus)" DBUS_SYSTEM_BUS_ADDRESS "$system_bus" \
      GDK_BACKEND wayland GTK_A11Y atspi \
      HOME "$home" XDG_CONFIG_HOME "$home/.config" XDG_DATA_HOME "$home/.local/share" XDG_CACHE_HOME "$home/.cache" \
      XDG_CURRENT_DESKTOP GNOME XDG_SESSION_DESKTOP gnome DESKTOP_SESSION gnome XDG_SESSION_TYPE wayland \
      QUELVO_DESKTOP gnome-shell QUELVO_DESKTOP_SESSION "$dir"
    if [ -n "$display" ]; then
      printf 'export %s=%q\n' DISPLAY "$display" XAUTHORITY "$xauthority"
    else
      echo 'unset DISPLAY XAUTHORITY'
    fi
    echo 'unset NO_AT_BRIDGE'
  } >"$dir/environment.new"
  mv "$dir/environment.new" "$dir/environment"
}

# Every process of the session: the leader's session id holds them all, those the bus started too.
session_processes() {
  local leader
  leader=$(cat "$dir/leader" 2>/dev/null) || return 0
  ps -eo pid=,sid= | awk -v sid="$leader" '$2 == sid { print $1 }'
}

stop_session() {
  local shell_pid pids left
  # The shell first: it removes its X display's lock and sockets as it ends.
  shell_pid=$(tail -n1 "$dir/pids" 2>/dev/null || true)
  if [ -n "$shell_pid" ] && kill -0 "$shell_pid" 2>/dev/null; then
    kill -TERM "$shell_pid" 2>/dev/null || true
    for _ in $(seq $((stop_deadline * 10))); do kill -0 "$shell_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  pids=$(session_processes)
  # shellcheck disable=SC2086
  [ -n "$pids" ] && kill -TERM $pids 2>/dev/null || true
  for _ in $(seq $((stop_deadline * 10))); do
    left=$(session_processes); [ -z "$left" ] && break; sleep 0.1
  done
  left=$(session_processes)
  if [ -n "$left" ]; then
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(session_processes)" ] && break; sleep 0.1; done
  fi
  rm -f "$dir/environment"
}

start_once() {
  rm -f "$dir/leader" "$dir/pids" "$dir/session-bus-address" "$dir/system-bus-address" "$dir/environment"
  rm -rf "$runtime"
  mkdir -m 0700 "$runtime"
  mkdir -p "$home/.config" "$home/.local/share/gnome-shell" "$home/.cache"
  # Without a display manager the shell warns once per user that the screen does not lock.
  touch "$home/.local/share/gnome-shell/lock-warning-shown"
  # Detached: the session outlives the shell that started it.
  setsid bash "$self" _session "$dir" </dev/null >>"$dir/session.log" 2>&1 &
  local deadline=$((SECONDS + start_deadline))
  while [ $SECONDS -lt $deadline ]; do
    if [ -s "$dir/session-bus-address" ] && desktop_ready; then return 0; fi
    # A session whose leader has ended will not become ready.
    if [ -s "$dir/leader" ] && ! session_alive; then break; fi
    sleep 0.2
  done
  return 1
}

print_logs() {
  local log
  for log in "$dir"/*.log; do [ -f "$log" ] && { echo "== $log"; tail -n 40 "$log"; }; done >&2
}

start() {
  mkdir -p "$1"
  session_paths "$(cd "$1" && pwd)"
  [ -s "$dir/leader" ] && session_alive && die "a session already runs in $dir"
  local began=$SECONDS
  for attempt in 1 2; do
    if start_once && install_probe; then
      write_environment
      echo "GNOME Shell ready in $((SECONDS - began)) s (try $attempt): source $dir/environment" >&2
      return 0
    fi
    echo "gnome-shell-session: the desktop was not ready (try $attempt)" >&2
    print_logs
    stop_session
  done
  return 1
}

stop() {
  [ -d "$1" ] || return 0
  session_paths "$(cd "$1" && pwd)"
  stop_session
}

run() {
  session_paths "$(cd "$1" && pwd)"; shift
  [ -f "$dir/environment" ] || die "no desktop runs in $dir"
  # shellcheck disable=SC1091
  source "$dir/environment"
  set +e
  "$@"
  local status=$?
  set -e
  return "$status"
}

case ${1:-} in
  _session) inside_session "$2" ;;
  _desktop) inside_bus "$2" ;;
  start) [ $# -eq 2 ] || die "usage: $0 start DIR"; start "$2" ;;
  stop) [ $# -eq 2 ] || die "usage: $0 stop DIR"; stop "$2" ;;
  run) [ $# -ge 3 ] || die "usage: $0 run DIR COMMAND..."; shift; run "$@" ;;
  "") die "usage: $0 start DIR | run DIR COMMAND... | stop DIR | COMMAND..." ;;
  *)
    session_dir=$(mktemp -d "${TMPDIR:-/tmp}/quelvo-gnome-XXXXXX")
    trap 'stop "$session_dir"' EXIT
    start "$session_dir"
    set +e
    run "$session_dir" "$@"
    status=$?
    set -e
    exit "$status"
    ;;
esac
