#!/usr/bin/env bash
# Builds and runs the whole suite: the display-free tests and the program's end under ASan and
# UBSan, a short run of the fuzzers, then every test inside a throwaway desktop session, and the
# window tests that make sense there once more on a Wayland desktop.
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
# A window test that fails is run once more before it counts as failed: the virtual desktop and
# the browser engine under full load now and then lose an event.
scripts/desktop-session.sh ctest --preset test --repeat until-pass:2
# The window tests that make sense there, once more on a Wayland desktop.
scripts/desktop-session.sh --wayland ctest --preset test-wayland --repeat until-pass:2
