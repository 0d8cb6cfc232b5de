#!/usr/bin/env bash
# Builds and runs the whole suite: the display-free tests and the program's end under ASan and
# UBSan, a short run of the fuzzers, then every test inside a throwaway desktop session, the
# window tests that make sense there once more on a Wayland desktop, and the program's checks on
# GNOME Shell and on KDE Plasma.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset test-sanitize
cmake --build --preset test-sanitize
ctest --preset test-sanitize -L nodisplay
# The program's end, with the window's events still queued, under the sanitizers.
scripts/desktop-session.sh ctest --preset test-sanitize -L window

cmake --preset fuzz
cmake --build --preset fuzz
ctest --test-dir build/fuzz --output-on-failure

cmake --preset test
cmake --build --preset test

# Tests whose failure can come from a race inside the browser engine or the window system that
# the program cannot reach. Each one that fails is run once more, by name, and the summary at
# the end names it: every other failure counts at once.
engine_races=()
retried=()
# Runs the window tests of a test preset inside a desktop session (a Wayland one for
# test-wayland; the presets of the desktops users run start their desktop themselves); then runs
# again each failed test on the list above, alone.
run_window_tests() {
  local session=(scripts/desktop-session.sh) preset=$1 failed=() name pattern status=0 again=0
  case "$preset" in
    test-wayland) session+=(--wayland) ;;
    test-gnome | test-plasma) session=() ;;
  esac
  rm -f build/test/Testing/Temporary/LastTestsFailed.log
  "${session[@]}" ctest --preset "$preset" || status=$?
  [ "$status" -eq 0 ] && return 0
  [ -s build/test/Testing/Temporary/LastTestsFailed.log ] || return 1
  mapfile -t failed < <(sed 's/^[0-9]*://' build/test/Testing/Temporary/LastTestsFailed.log)
  for name in "${failed[@]}"; do
    [[ " ${engine_races[*]} " == *" $name "* ]] || return 1
  done
  for name in "${failed[@]}"; do
    retried+=("$preset: $name")
    pattern=$(printf '%s' "$name" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
    "${session[@]}" ctest --preset "$preset" -R "^$pattern\$" || again=1
  done
  return "$again"
}
summary() {
  if [ "${#retried[@]}" -eq 0 ]; then echo "No test needed its retry."; return; fi
  echo "Tests that failed once and were run again:"
  printf '  %s\n' "${retried[@]}"
}
trap summary EXIT
run_window_tests test
# The window tests that make sense there, once more on a Wayland desktop.
run_window_tests test-wayland
# The program on the desktops users run: GNOME Shell, then KDE Plasma.
run_window_tests test-gnome
run_window_tests test-plasma
