#!/usr/bin/env bash
# `cmake --install` into a staging root: the program's own folder under lib/, the link in bin/,
# the desktop entry, the theme icons, the manual page and the AppStream metadata, each where they
# are looked for, and both metadata files accepted by their reference validators.
#   usage: installed_layout.sh BUILD_DIR DESKTOP_ID VERSION HAS_SPLASH_FONT(0|1)
set -euo pipefail
build=$1 id=$2 version=$3 has_font=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; exit 1; }
usr="$work/root/usr"
(cd "$work/root" && find . | sort)

# The program's folder: the executable and what stands beside it, nothing else.
program="$usr/lib/quelvo-player"
expected="quelvo-player quelvo-player.png"
[ "$has_font" = 1 ] && expected="Cooper-Black.ttf $expected"
[ "$(ls "$program" | tr '\n' ' ')" = "$expected " ] || fail "lib/quelvo-player holds $(ls "$program" | tr '\n' ' '), not $expected"
[ -x "$program/quelvo-player" ] && [ ! -L "$program/quelvo-player" ] || fail "no executable file in lib/quelvo-player"
echo "lib/quelvo-player: $expected"

# The link in bin/ is relative, so that the tree can move as a whole (a package's root, a chroot).
link="$usr/bin/quelvo-player"
[ -L "$link" ] || fail "bin/quelvo-player is not a link"
[ "$(readlink "$link")" = "../lib/quelvo-player/quelvo-player" ] || fail "bin/quelvo-player points to $(readlink "$link")"
[ "$(realpath "$link")" = "$(realpath "$program/quelvo-player")" ] || fail "bin/quelvo-player does not reach the executable"
echo "bin/quelvo-player -> $(readlink "$link")"

# The desktop entry: named by the desktop id, valid, starting the linked program with its icon.
entry="$usr/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no $entry"
[ "$(ls "$usr/share/applications")" = "$id.desktop" ] || fail "other files in share/applications"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $id.desktop"
grep -qx "Exec=quelvo-player" "$entry" || fail "the entry does not start bin/quelvo-player"
grep -qx "Icon=$id" "$entry" || fail "the entry names another icon"
grep -qx "Name=Quelvo Player" "$entry" || fail "the entry has another name"
# The window's class is the desktop id (window_class.sh): docks and panels match it to the entry.
grep -qx "StartupWMClass=$id" "$entry" || fail "the entry does not name the window's class"
echo "share/applications/$id.desktop: valid"

# The icon in the hicolor theme at each size it is installed for, square PNGs of that size.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }
sizes=""
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no icon at ${size}x${size}"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
  sizes+="$size "
done
[ "$(find "$usr/share/icons" -type f | wc -l)" -eq 7 ] || fail "other files in share/icons"
echo "hicolor icons at $sizes"

# The manual page of the command in bin/.
[ -f "$usr/share/man/man1/quelvo-player.1" ] || fail "no manual page"
grep -q '^\.TH QUELVO-PLAYER 1 ' "$usr/share/man/man1/quelvo-player.1" || fail "the manual page is not quelvo-player(1)"
echo "share/man/man1/quelvo-player.1"

# The AppStream metadata: valid without the network, for the desktop entry, release and caption.
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no $metainfo"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
grep -q "<id>$id</id>" "$metainfo" || fail "the component has another id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the component launches another entry"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "no release $version"
grep -q "<caption>[^<]" "$metainfo" || fail "the screenshot has no caption"
echo "share/metainfo/$id.metainfo.xml: valid, release $version"
