#!/usr/bin/env bash
# Installs the Debian packages that building, the demo and the tests need, when missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config clang libclang-rt-14-dev ccache
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libnotify-dev libssl-dev libfontconfig-dev libx11-dev
  glib-networking openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  # the version record is checked against an independent resource compiler
  binutils-mingw-w64-x86-64
  # the desktop session of the demo and the tests
  xvfb x11-utils openbox dbus dbus-daemon dbus-bin dunst trayer xdotool at-spi2-core libatk-adaptor
  # the exit test follows the program's own system calls
  strace
  python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 gir1.2-gtk-3.0 fonts-dejavu-core
  # the splash test's stand-in for the maker's face: a free face renamed "Cooper Black"
  python3-fonttools
  # the Wayland desktop of the tests
  weston
  # the desktops users run, for the program's checks on them: GNOME Shell with the AppIndicator
  # extension and its notification server (gjs); KDE Plasma on KWin, whose input the checks make
  # with a small client of the fake-input protocol
  gnome-shell mutter gnome-shell-extension-appindicator xwayland gjs
  kwin-wayland plasma-workspace plasma-desktop plasma-workspace-wayland qdbus-qt5 plasma-wayland-protocols libwayland-dev
  # the probe's tests drop its packets in a network namespace of their own
  iproute2 nftables
  # desktop entries are checked against the reference validator
  desktop-file-utils
  # the icon at the theme's sizes is scaled at build time; the AppStream metadata is checked
  libgdk-pixbuf2.0-bin appstream
  # the minimise glyph (U+23AF) of the title bar
  fonts-symbola
  # the browser engine's sandbox of the pages: its launcher and its filtering D-Bus proxy
  bubblewrap xdg-dbus-proxy
  # the media formats of the web for the pages (the engine only recommends them): VP8/VP9, Opus,
  # Vorbis and MP3 come with base and good; H.264 and AAC need libav's decoders, and Media Source
  # Extensions bad's H.264 and Opus parsers
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # the benchmark's video pages: the clip is made, and shown natively as the floor, by gst-launch-1.0
  # (X11 sink in gstreamer1.0-x); its profiles are taken with perf; its slides page is a deck of
  # impress.js
  gstreamer1.0-tools gstreamer1.0-x linux-perf libjs-impress
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
