#!/usr/bin/env bash
# Runs a command inside a throwaway desktop session of its own: a virtual X server, a real
# window manager (openbox), a D-Bus session bus, a notification server (dunst) and the
# accessibility bus. Everything started here ends with the command; its exit status is kept.
#   usage: scripts/desktop-session.sh [--wayland] COMMAND [ARGUMENTS...]
# With --wayland the command runs on a Wayland desktop instead: the compositor weston, with no
# X11 for the command (no DISPLAY, no Xwayland). Weston's headless back end offers no seat (no
# keyboard, no pointer, so no active window and no pop-up menus); its X11 back end does, so the
# compositor draws into the virtual X server, which the notification server shares.
# QUELVO_WESTON_BACKEND=headless-backend.so: a Wayland desktop without a seat, for the tests of it.
# QUELVO_WAYLAND_DISPLAY_BY_PATH=1: WAYLAND_DISPLAY names the compositor's socket by its full path,
# as the Wayland library also allows, instead of by its name in the runtime folder.
set -euo pipefail

wayland=
if [ "${1:-}" = --wayland ]; then wayland=1; shift; fi

if [ -z "${QUELVO_SESSION_BUS:-}" ]; then
  exec env QUELVO_SESSION_BUS=1 dbus-run-session -- "$0" ${wayland:+--wayland} "$@"
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

log_dir=$(mktemp -d "${TMPDIR:-/tmp}/quelvo-session-XXXXXX")
# A login session always has a private runtime folder; without one the engine would put its
# sandbox's bus proxies and launch records in the user's cache folder instead.
export XDG_RUNTIME_DIR="$log_dir/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# The X server takes a free display number itself and writes it, once it accepts connections, to
# the descriptor named by -displayfd: sessions started at the same moment never share one, and
# the line is the server's own word that it is ready. A server that has not said so within 30 s,
# or then does not answer, is stopped and started once more.
start_x_server() {
  local number="" server
  rm -f "$log_dir/display"
  mkfifo "$log_dir/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$log_dir/display" >>"$log_dir/xvfb.log" 2>&1 &
  server=$!
  pids+=("$server")
  # The read ends with the number's line, at the limit, or at once when the server ends.
  if read -r -t 30 number <"$log_dir/display" && [ -n "$number" ]; then
    export DISPLAY=":$number"
    xdpyinfo >/dev/null 2>&1 && return 0
    echo "the virtual X server on $DISPLAY did not answer" >>"$log_dir/xvfb.log"
  else
    echo "the virtual X server gave no display number" >>"$log_dir/xvfb.log"
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  return 1
}
start_x_server || start_x_server || { echo "the virtual X server did not start"; cat "$log_dir/xvfb.log"; exit 1; }

start_window_manager() {
  # QUELVO_OPENBOX_CONFIG: another configuration of the window manager, for tests of its key bindings.
  # A window manager that fails to take the fresh display is started again.
  window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for _ in 1 2 3; do
    openbox ${QUELVO_OPENBOX_CONFIG:+--config-file "$QUELVO_OPENBOX_CONFIG"} >>"$log_dir/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do window_manager_runs && break; kill -0 "${pids[-1]}" 2>/dev/null || break; sleep 0.1; done
    window_manager_runs && break
  done
  window_manager_runs || { echo "the window manager did not start on $DISPLAY"; cat "$log_dir/openbox.log"; exit 1; }
}
# The compositor listens on a socket in the session's runtime folder.
start_compositor() {
  weston --backend="${QUELVO_WESTON_BACKEND:-x11-backend.so}" --use-pixman --width=1920 --height=1080 --socket=wayland-quelvo \
    --config="$(dirname "$(readlink -f "$0")")/weston.ini" --log="$log_dir/weston.log" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-quelvo" ] && break; sleep 0.1; done
  [ -S "$XDG_RUNTIME_DIR/wayland-quelvo" ] || { echo "the compositor did not start"; cat "$log_dir/weston.log"; exit 1; }
}
# QUELVO_NO_WINDOW_MANAGER=1: an X desktop without a window manager, where nobody answers a
# window's requests (full screen, maximised), for the tests of such a desktop.
if [ -n "$wayland" ]; then start_compositor; elif [ -z "${QUELVO_NO_WINDOW_MANAGER:-}" ]; then start_window_manager; fi

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$log_dir/at-spi.log" 2>&1 &
pids+=($!)

# QUELVO_NO_NOTIFICATION_SERVER=1: a desktop without a notification server, where a test serves
# one of its own.
if [ -z "${QUELVO_NO_NOTIFICATION_SERVER:-}" ]; then
  dunst >"$log_dir/dunst.log" 2>&1 &
  pids+=($!)
  # Until dunst owns its name, a notification would make the bus start another server, which
  # has no display.
  notifications_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
  }
  for _ in $(seq 100); do notifications_owned && break; sleep 0.1; done
fi

unset NO_AT_BRIDGE
export GTK_A11Y=atspi
if [ -n "$wayland" ]; then
  unset DISPLAY
  export WAYLAND_DISPLAY=wayland-quelvo GDK_BACKEND=wayland
  if [ -n "${QUELVO_WAYLAND_DISPLAY_BY_PATH:-}" ]; then export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/wayland-quelvo"; fi
fi
set +e
"$@"
status=$?
set -e
exit "$status"
