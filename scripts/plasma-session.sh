#!/usr/bin/env bash
# A KDE Plasma 5.27 desktop session on Wayland for the tests: KWin (kwin_wayland, virtual
# 1920x1080 screen, with Xwayland), plasmashell with its panel, system tray and notification
# server, kded5 (the tray's StatusNotifierWatcher), kactivitymanagerd, a private session bus, a
# private system bus and the accessibility bus. Everything it needs lives in one folder: the
# runtime folder (0700), the home and XDG folders with the desktop's settings, the logs.
#   scripts/plasma-session.sh start DIR          starts the desktop detached, waits until it is
#                                                ready, writes DIR/environment and DIR/pids
#   scripts/plasma-session.sh run DIR COMMAND... runs COMMAND in that session, keeps its status
#   scripts/plasma-session.sh stop DIR           ends every process the start made
#   scripts/plasma-session.sh COMMAND...         start in a fresh folder, run, stop
# The desktop's background is the solid colour #3465a4, so that a screenshot tells it from a
# black window. QUELVO_KWIN_FAKE_INPUT: the path of the fake-input client
# (tests/desktops/kwin_fake_input.c, built by CMake; by default the test preset's build of it, where
# built); the start keeps one such client connected for the session's life, so that the seat has
# a pointer and a keyboard from the start as a desktop with real devices has (KWin's virtual
# screen has no input devices of its own: without it, windows open before the first input
# client see no pointer until one connects).
set -euo pipefail

repository=$(dirname "$(dirname "$(readlink -f "$0")")")
start_deadline_seconds=60
background_colour='#3465a4'
# Xwayland's display numbers are taken from here up: the X servers that other tests start at the
# same moment (Xvfb -displayfd) and GNOME's Xwayland take the lowest free numbers, so the two
# never race for the same number's lock file.
first_x_display=60

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

# Notes in the session's log how long the start has taken up to a step.
mark() {
  echo "$(date +%s.%N | cut -c1-14) $*" >>"$logs/session.log"
}

# Polls CONDITION (a command) every 0.1 s until it holds or SECONDS pass.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

name_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

tray_host_registered() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q 'boolean true'
}

plasma_script() {
  dbus-send --session --print-reply --dest=org.kde.plasmashell /PlasmaShell \
    org.kde.PlasmaShell.evaluateScript "string:$1" 2>/dev/null
}

# Every process of the session carries QUELVO_PLASMA_SESSION_PROCESS=DIR in its environment,
# those that the bus starts on demand and those that the desktop starts too; the stop finds
# them all by it. (The environment written for commands leaves it out: a command run in the
# session, or the caller of the stop, is not the session's own.)
session_processes() {
  local dir=$1 file
  # grep also meets processes that end while it reads and one it may not read (status 2).
  { grep -lzxF "QUELVO_PLASMA_SESSION_PROCESS=$dir" /proc/[0-9]*/environ 2>/dev/null || true; } | while read -r file; do
    file=${file#/proc/}
    [ "${file%/environ}" = "$$" ] || echo "${file%/environ}"
  done
}

process_running() {
  local state
  state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

stop_session() {
  local dir=$1 pid pids remaining
  pids=$(session_processes "$dir")
  for pid in $pids; do kill -TERM "$pid" 2>/dev/null || true; done
  # shellcheck disable=SC2317 # called through wait_for
  all_ended() {
    for pid in $pids; do ! process_running "$pid" || return 1; done
  }
  if ! wait_for 10 all_ended; then
    remaining=$(for pid in $pids; do process_running "$pid" && echo "$pid"; done || true)
    for pid in $remaining; do kill -KILL "$pid" 2>/dev/null || true; done
    wait_for 5 all_ended || echo "processes of the session still run: $remaining" >&2
  fi
  # The X display's lock file and sockets were made by the start, not by the X server.
  if [ -f "$dir/x-display" ]; then
    local number
    number=$(cat "$dir/x-display")
    if [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" = "$(cat "$dir/kwin.pid" 2>/dev/null)" ]; then
      rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
    fi
    rm -f "$dir/x-display"
  fi
  rm -f "$dir/pids"
}

write_settings() {
  local config=$1
  mkdir -p "$config"
  # No animations: the desktop is ready as soon as it says so, and idles cheaper.
  cat >"$config/kdeglobals" <<'EOF'
[KDE]
AnimationDurationFactor=0
SingleClick=true
EOF
  cat >"$config/kwinrc" <<'EOF'
[Compositing]
AnimationSpeed=0
LatencyPolicy=Low

[Plugins]
blurEnabled=false
contrastEnabled=false
slidingpopupsEnabled=false
kwin4_effect_fadingpopupsEnabled=false
kwin4_effect_scaleEnabled=false
kwin4_effect_loginEnabled=false
kwin4_effect_logoutEnabled=false
kwin4_effect_maximizeEnabled=false
kwin4_effect_squashEnabled=false

[Windows]
Placement=Centered

[Xwayland]
Scale=1
EOF
  cat >"$config/kscreenlockerrc" <<'EOF'
[Daemon]
Autolock=false
LockOnResume=false
Timeout=0
EOF
  cat >"$config/powermanagementprofilesrc" <<'EOF'
[AC][DPMSControl]
idleTime=0
lockBeforeTurnOff=0
EOF
  cat >"$config/baloofilerc" <<'EOF'
[Basic Settings]
Indexing-Enabled=false
EOF
  cat >"$config/ksplashrc" <<'EOF'
[KSplash]
Engine=none
Theme=None
EOF
  cat >"$config/plasmarc" <<'EOF'
[PlasmaToolTips]
Delay=-1
EOF
  cat >"$config/klipperrc" <<'EOF'
[General]
KeepClipboardContents=false
EOF
}

# The system bus is private too: the desktop asks it for disks, batteries and networks, and
# must not reach (nor start, through bus activation) the machine's own services.
write_system_bus_config() {
  cat >"$1" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$2</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

# Starts a bus daemon and sets the variable named $1 to its address.
start_bus() {
  local variable=$1 log=$2 address=""
  shift 2
  rm -f "$log.address"
  mkfifo "$log.address"
  setsid dbus-daemon --nofork --print-address=3 "$@" 3>"$log.address" >"$log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  read -r -t 10 address <"$log.address" || true
  rm -f "$log.address"
  [ -n "$address" ] || { echo "the bus daemon ($variable) did not start" >>"$log"; return 1; }
  export "$variable=$address"
}

# Takes a free X display number, from $first_x_display up, the way X servers do (a lock file
# made whole and then linked into place, which only one can do), binds its sockets and starts
# KWin with them in the same process, whose number the lock file holds. KWin starts Xwayland on
# them once a client connects.
start_kwin() {
  cp /usr/bin/kwin_wayland "$dir/kwin_wayland" # a plain copy: the installed one carries a file capability
  [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
  setsid /usr/bin/python3 - "$first_x_display" "$dir" >"$logs/kwin.log" 2>&1 <<'EOF' &
import os, socket, sys
first, folder = int(sys.argv[1]), sys.argv[2]
pid = os.getpid()
for number in range(first, first + 200):
    lock = "/tmp/.X%d-lock" % number
    draft = "/tmp/.tX%d-lock.%d" % (number, pid)
    with open(draft, "w") as f:
        f.write("%10d\n" % pid)
    os.chmod(draft, 0o444)
    try:
        os.link(draft, lock)
    except FileExistsError:
        continue
    finally:
        os.unlink(draft)
    path = "/tmp/.X11-unix/X%d" % number
    try:
        if os.path.exists(path):
            os.unlink(path)
        sockets = []
        for address in (path, "\0" + path):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.bind(address)
            s.listen(16)
            s.set_inheritable(True)
            sockets.append(s)
    except OSError:
        os.unlink(lock)
        continue
    break
else:
    sys.exit("no free X display number")
with open(os.path.join(folder, "x-display"), "w") as f:
    f.write("%d\n" % number)
with open(os.path.join(folder, "kwin.pid"), "w") as f:
    f.write("%d\n" % pid)
arguments = [os.path.join(folder, "kwin_wayland"), "--virtual", "--width", "1920", "--height", "1080",
             "--socket", "wayland-quelvo", "--no-lockscreen", "--xwayland", "--xwayland-display", ":%d" % number]
for s in sockets:
    arguments += ["--xwayland-fd", str(s.fileno())]
os.execv(arguments[0], arguments)
EOF
  echo $! >>"$dir/pids"
  wait_for 10 test -s "$dir/x-display" || return 1
  DISPLAY=":$(cat "$dir/x-display")"
  export DISPLAY
  wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-quelvo" || return 1
  wait_for 30 name_has_owner org.kde.KWin
}

# Starts the desktop once; returns non-zero when a part did not come up in time.
start_desktop() {
  local started=$SECONDS
  mkdir -p "$logs"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mark "start"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  write_settings "$XDG_CONFIG_HOME"

  export QUELVO_PLASMA_SESSION_PROCESS=$dir
  export WAYLAND_DISPLAY=wayland-quelvo QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
  export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE DESKTOP_SESSION=plasmawayland
  export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 KDE_APPLICATIONS_AS_SCOPE=0
  export KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
  export GTK_A11Y=atspi QT_ACCESSIBILITY=1
  unset NO_AT_BRIDGE DISPLAY SESSION_MANAGER

  write_system_bus_config "$dir/system-bus.conf" "$XDG_RUNTIME_DIR/system_bus_socket"
  start_bus DBUS_SYSTEM_BUS_ADDRESS "$logs/system-bus.log" --config-file="$dir/system-bus.conf" || return 1
  # The session bus starts the desktop's services on demand (kglobalaccel, kded5, ...) with its
  # own environment, the Wayland display's (its socket name is fixed); the X display's number is
  # known once KWin runs and is added to that environment then, as a Plasma login does.
  start_bus DBUS_SESSION_BUS_ADDRESS "$logs/session-bus.log" --session \
    --address="unix:path=$XDG_RUNTIME_DIR/bus" || return 1

  mark "buses up"
  start_kwin || { echo "KWin did not start" >>"$logs/kwin.log"; return 1; }
  dbus-send --session --dest=org.freedesktop.DBus --type=method_call /org/freedesktop/DBus \
    org.freedesktop.DBus.UpdateActivationEnvironment "dict:string:string:DISPLAY,$DISPLAY" || return 1

  mark "KWin answers"
  setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$logs/at-spi.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"

  setsid /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >"$logs/kactivitymanagerd.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  setsid kded5 >"$logs/kded5.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  wait_for 30 name_has_owner org.kde.ActivityManager || { echo "kactivitymanagerd did not start" >>"$logs/kactivitymanagerd.log"; return 1; }
  wait_for 30 name_has_owner org.kde.StatusNotifierWatcher || { echo "kded5 gave no StatusNotifierWatcher" >>"$logs/kded5.log"; return 1; }

  mark "activity manager and tray watcher up"
  # A record of what the notification server is asked and answers, from its start on.
  setsid /usr/bin/python3 "$repository/tests/desktops/plasma.py" record-notifications "$logs/notifications.jsonl" \
    >"$logs/notification-record.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  wait_for 10 grep -q recording "$logs/notifications.jsonl" 2>/dev/null || { echo "the notification record did not start" >>"$logs/notification-record.log"; return 1; }

  # plasmashell speaks to the accessibility bus, which shows what its panel and tray hold.
  setsid env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 plasmashell --no-respawn >"$logs/plasmashell.log" 2>&1 </dev/null &
  echo $! >>"$dir/pids"
  wait_for 40 name_has_owner org.freedesktop.Notifications || { echo "plasmashell took no notification server name" >>"$logs/plasmashell.log"; return 1; }
  mark "notification server up"
  wait_for 20 tray_host_registered || { echo "plasmashell registered no tray host" >>"$logs/plasmashell.log"; return 1; }
  wait_for 20 plasma_script 'print(desktops().length)' >/dev/null || return 1

  mark "tray host registered"
  local set_background="var all = desktops(); for (var i = 0; i < all.length; ++i) { var d = all[i];
    d.wallpaperPlugin = 'org.kde.color'; d.currentConfigGroup = ['Wallpaper', 'org.kde.color', 'General'];
    d.writeConfig('Color', '$background_colour'); d.reloadConfig(); } print(all.length);"
  plasma_script "$set_background" | grep -q '"[1-9]' || { echo "the desktop background was not set" >>"$logs/plasmashell.log"; return 1; }
  # shellcheck disable=SC2317 # called through wait_for
  background_set() {
    plasma_script "var d = desktops()[0]; d.currentConfigGroup = ['Wallpaper', 'org.kde.color', 'General'];
      print(d.wallpaperPlugin + ' ' + d.readConfig('Color'));" | grep -q 'org.kde.color #3465a4'
  }
  wait_for 10 background_set || { echo "the desktop background did not take" >>"$logs/plasmashell.log"; return 1; }

  mark "background set"
  if [ -z "${QUELVO_KWIN_FAKE_INPUT:-}" ] && [ -x "$repository/build/test/tests/desktops/kwin_fake_input" ]; then
    QUELVO_KWIN_FAKE_INPUT=$repository/build/test/tests/desktops/kwin_fake_input
  fi
  if [ -n "${QUELVO_KWIN_FAKE_INPUT:-}" ]; then
    # The client ends at the end of its input: a pipe from a process that writes nothing keeps it.
    mkfifo "$dir/seat-devices"
    setsid sleep infinity >"$dir/seat-devices" 2>/dev/null </dev/null &
    echo $! >>"$dir/pids"
    setsid "$QUELVO_KWIN_FAKE_INPUT" <"$dir/seat-devices" >"$logs/seat-devices.log" 2>&1 &
    echo $! >>"$dir/pids"
    wait_for 10 grep -q ready "$logs/seat-devices.log" || { echo "the seat's devices did not connect" >>"$logs/seat-devices.log"; return 1; }
  fi

  mark "ready"
  write_environment
  echo "$((SECONDS - started))" >"$dir/start-seconds"
}

write_environment() {
  local variable
  {
    for variable in XDG_RUNTIME_DIR WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS \
      HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE \
      DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION QT_QPA_PLATFORM; do
      printf 'export %s=%q\n' "$variable" "${!variable}"
    done
    printf 'export %s=%q\n' GDK_BACKEND wayland GTK_A11Y atspi QUELVO_PLASMA_SESSION "$dir"
    if [ -n "${QUELVO_KWIN_FAKE_INPUT:-}" ]; then
      printf 'export %s=%q\n' QUELVO_KWIN_FAKE_INPUT "$QUELVO_KWIN_FAKE_INPUT"
    fi
    echo 'unset NO_AT_BRIDGE'
  } >"$dir/environment"
}

print_logs() {
  local log
  for log in "$logs"/*.log; do
    [ -f "$log" ] || continue
    echo "---- $log (last 40 lines)"
    tail -n 40 "$log"
  done
}

start() {
  dir=$(mkdir -p "$1" && cd "$1" && pwd)
  logs=$dir/logs
  if [ -f "$dir/pids" ]; then echo "a session already runs in $dir (stop it first)" >&2; return 1; fi
  export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
  export XDG_CACHE_HOME=$dir/home/.cache XDG_RUNTIME_DIR=$dir/runtime
  local attempt
  for attempt in 1 2; do
    rm -rf "$XDG_RUNTIME_DIR" "$dir/environment" "$dir/seat-devices"
    : >"$dir/pids"
    if (
      # The deadline covers the whole start; a part that hangs past it counts as a failure.
      start_desktop &
      local starter=$!
      local deadline=$((SECONDS + start_deadline_seconds))
      while kill -0 "$starter" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
      if kill -0 "$starter" 2>/dev/null; then
        kill "$starter" 2>/dev/null
        echo "the desktop was not ready within ${start_deadline_seconds} s" >>"$logs/session.log"
        exit 1
      fi
      wait "$starter"
    ); then
      return 0
    fi
    echo "attempt $attempt to start the desktop failed" >>"$logs/session.log"
    [ "$attempt" = 2 ] && print_logs >&2
    stop_session "$dir"
    if [ "$attempt" = 1 ]; then
      mkdir -p "$logs/attempt-1"
      mv "$logs"/*.log "$logs/attempt-1/" 2>/dev/null || true
    fi
  done
  echo "the Plasma desktop did not start" >&2
  return 1
}

run_in_session() {
  local dir=$1
  shift
  [ -f "$dir/environment" ] || { echo "no session runs in $dir" >&2; return 2; }
  # shellcheck disable=SC1091
  . "$dir/environment"
  set +e
  "$@"
}

case "${1:-}" in
  start)
    [ $# -eq 2 ] || usage
    start "$2"
    ;;
  run)
    [ $# -ge 3 ] || usage
    dir=$2
    shift 2
    run_in_session "$dir" "$@"
    exit $?
    ;;
  stop)
    [ $# -eq 2 ] || usage
    dir=$(cd "$2" && pwd)
    stop_session "$dir"
    ;;
  "" | -h | --help)
    usage
    ;;
  *)
    session_dir=$(mktemp -d "${TMPDIR:-/tmp}/quelvo-plasma-XXXXXX")
    trap '"$0" stop "$session_dir"; rm -rf "$session_dir"' EXIT
    "$0" start "$session_dir"
    set +e
    "$0" run "$session_dir" "$@"
    status=$?
    set -e
    exit "$status"
    ;;
esac
