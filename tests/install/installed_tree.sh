# Sourced by the scripts that run the installed program: a work folder of the script's own, the
# bundled site on the test ports with a test home, and the program installed by `cmake --install`
# into "$work/root" with the prefix /usr. The programs whose pids the script adds to `players`
# end with the site and the work folder when the script ends.
#   usage: install_and_start_site BUILD_DIR SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT
work=$(mktemp -d)
players=()
cleanup() {
  kill "${players[@]}" "${site_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  # The engine's processes of a killed program end a moment after it, and may still write into
  # its profile meanwhile: the folder goes once nothing writes there any more.
  for _ in $(seq 100); do rm -rf "$work" 2>/dev/null && return; sleep 0.1; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

install_and_start_site() {
  source "$(dirname "${BASH_SOURCE[0]}")/../startup/demo_site.sh"
  start_demo_site_in_test_home "$2" "$3" "$4" "$5"
  DESTDIR="$work/root" cmake --install "$1" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; exit 1; }
}
