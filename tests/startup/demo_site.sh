# Sourced by the scripts that run the built player: starts the bundled vendor site on the test
# ports in the background and waits until it serves. Sets site_pid; its log is "$work/site.log".
# PLAYER_PAGE, an HTML file, is served as the player's page instead of the bundled one.
#   usage: start_demo_site SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT [PLAYER_PAGE]
start_demo_site() {
  "$1" --https-port "$3" --probe-port "$4" \
    --cert "$2/localhost-cert.pem" --key "$2/localhost-key.pem" ${5:+--player-page "$5"} >"$work/site.log" 2>&1 &
  site_pid=$!
  for _ in $(seq 100); do grep -q '^ready' "$work/site.log" && break; sleep 0.1; done
  grep -q '^ready' "$work/site.log" || { cat "$work/site.log"; exit 1; }
}

# The usual start of a script that runs the built player: a home of the test's own in
# "$work/home", with its desktop folder "Escritorio" (test_home.sh; sets `launcher`), and the
# site on the test ports (start_demo_site; sets site_pid).
#   usage: start_demo_site_in_test_home SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT
start_demo_site_in_test_home() {
  source "$(dirname "${BASH_SOURCE[0]}")/test_home.sh"
  use_test_home "$work/home" Escritorio
  start_demo_site "$@"
}

# Waits for the visible window of process $1 that shows the vendor's page; prints its id.
page_window() {
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$1" --name '^Quelvo Player - Demostración$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$1" 2>/dev/null || { echo "player $1 ended early" >&2; cat "$work"/player*.log >&2; return 1; }
    sleep 0.1
  done
  echo "player $1 showed no page" >&2
  return 1
}
