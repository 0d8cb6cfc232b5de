#!/usr/bin/env bash
# On demand, and slow (not part of `make test`): builds the Debian package the Debian way with
# loopback settings, checks it with lintian, installs it with apt into a fresh Debian 12 root
# made by debootstrap, and starts the installed program there as an ordinary user inside a
# virtual display, against the bundled demo site running on this machine (the root shares its
# network). Passes when the program's window shows the site's page and the user's browser
# profile lies in the user's cache folder. Run as root, from anywhere:
#   tests/package/try_debian_package.sh
# QUELVO_PACKAGE_PORTS="HTTPS PROBE VIRUSTOTAL" picks the loopback ports (26343 26353 26344);
# QUELVO_PACKAGE_KEEP=1 keeps the work folder (package, root) for a look afterwards.
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
read -r https_port probe_port virustotal_port <<<"${QUELVO_PACKAGE_PORTS:-26343 26353 26344}"
[ "$(id -u)" -eq 0 ] || { echo "debootstrap and chroot need root"; exit 1; }

work=$(mktemp -d /var/tmp/quelvo-package-XXXXXX)
site_pid="" debootstrap_pid=""
cleanup() {
  [ -z "$debootstrap_pid" ] || { kill "$debootstrap_pid" 2>/dev/null || true; wait "$debootstrap_pid" 2>/dev/null || true; }
  [ -z "$site_pid" ] || { kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; }
  if [ "${QUELVO_PACKAGE_KEEP:-0}" = 1 ]; then
    echo "kept: $work"
  else
    # The root's mounts lived in a mount namespace that has ended; never cross into another file system.
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
step() { printf '\n=== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

step "Tools for building and checking packages"
missing=()
for package in debhelper lintian debootstrap; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
dpkg-query -W debhelper lintian debootstrap

step "A fresh Debian 12 root from this machine's mirror (debootstrap, in the background)"
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list)
root="$work/root"
mkdir -p /var/tmp/quelvo-debootstrap-cache
echo "debootstrap --variant=minbase bookworm $root $mirror"
debootstrap --variant=minbase --cache-dir=/var/tmp/quelvo-debootstrap-cache bookworm "$root" "$mirror" \
  >"$work/debootstrap.log" 2>&1 &
debootstrap_pid=$!

step "The demo site, with a certificate made for this run"
cmake -S "$source_tree" -B "$work/site-build" -DQUELVO_BUILD_DEMO_SITE=ON \
  -DQUELVO_VENDOR_HOST="localhost:$https_port" -DQUELVO_PROBE_ADDRESS=127.0.0.1 -DQUELVO_PROBE_PORT="$probe_port" \
  -DQUELVO_VIRUSTOTAL_HOST="localhost:$virustotal_port" >"$work/site-configure.log" ||
  { cat "$work/site-configure.log"; exit 1; }
cmake --build "$work/site-build" --target quelvo-demo-site -j 2 >"$work/site-build.log" || { cat "$work/site-build.log"; exit 1; }
certificates="$work/site-build/demo-site"
"$work/site-build/demo/site/quelvo-demo-site" --https-port "$https_port" --probe-port "$probe_port" \
  --cert "$certificates/localhost-cert.pem" --key "$certificates/localhost-key.pem" >"$work/site.log" 2>&1 &
site_pid=$!
for _ in $(seq 100); do grep -q '^ready' "$work/site.log" && break; sleep 0.1; done
grep -q '^ready' "$work/site.log" || { cat "$work/site.log"; exit 1; }
cat "$work/site.log"

step "The package: dpkg-buildpackage -us -uc -b with loopback settings"
package_source="$work/package/quelvo-player"
mkdir -p "$package_source"
# The files of the tree as git sees them, without build folders and other ignored files.
(cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$package_source"
settings="-DQUELVO_VENDOR_HOST=localhost:$https_port -DQUELVO_PROBE_ADDRESS=127.0.0.1 -DQUELVO_PROBE_PORT=$probe_port"
settings+=" -DQUELVO_VIRUSTOTAL_HOST=localhost:$virustotal_port -DQUELVO_TRUSTED_CERTIFICATE=$certificates/localhost-cert.pem"
settings+=" -DQUELVO_SPLASH_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
echo "QUELVO_BUILT_IN_SETTINGS=$settings"
(cd "$package_source" && QUELVO_BUILT_IN_SETTINGS="$settings" dpkg-buildpackage -us -uc -b) >"$work/dpkg-buildpackage.log" 2>&1 ||
  { tail -n 60 "$work/dpkg-buildpackage.log"; exit 1; }
grep -E '^dpkg-(buildpackage|deb|genchanges|source): ' "$work/dpkg-buildpackage.log" || true
deb=$(ls "$work"/package/quelvo-player_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "lintian"
lintian_status=0
lintian --fail-on error --display-level '>=info' "$deb" || lintian_status=$?
[ "$lintian_status" -eq 0 ] || { echo "FAIL: lintian reports errors"; exit 1; }
echo "lintian: no error"

step "The fresh Debian 12 root is ready"
wait "$debootstrap_pid" || { tail -n 30 "$work/debootstrap.log"; exit 1; }
debootstrap_pid=""
tail -n 1 "$work/debootstrap.log"
# The same suites as this machine (updates and security too), names resolved as here.
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" 2>/dev/null ||
  cp /etc/apt/sources.list "$root/etc/apt/sources.list"
cp /etc/hosts /etc/resolv.conf "$root/etc/"
cp "$deb" "$root/tmp/"

# What the user runs in the root: a virtual display, the installed program from the menu's
# command, and a look at its window and profile.
cat >"$root/tmp/run-as-user.sh" <<'USER'
set -u
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>/tmp/display-number 2>/tmp/xvfb.log &
xvfb=$!
for _ in $(seq 100); do [ "$(wc -l </tmp/display-number)" -ge 1 ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 /tmp/display-number)"
command=$(sed -n 's/^Exec=//p' /usr/share/applications/*.desktop)
echo "user $(id -un) starts \"$command\" from $(ls /usr/share/applications/) on $DISPLAY"
$command >/tmp/player.log 2>&1 &
player=$!
title=""
for _ in $(seq 600); do
  title=$(xwininfo -root -tree | grep -o '"Quelvo Player - Demostración"' | head -n1)
  [ -n "$title" ] && break
  kill -0 "$player" 2>/dev/null || break
  sleep 0.1
done
xwininfo -root -tree | grep -i quelvo
echo "window title: ${title:-none}"
sleep 2
profile="$HOME/.cache/quelvo-player/CustomCache"
echo "profile $profile:"; ls -A "$profile" 2>&1 | head -n 20
echo "beside the executable:"; ls -A /usr/lib/quelvo-player
echo "player log:"; cat /tmp/player.log
kill "$player" "$xvfb" 2>/dev/null
wait
[ -n "$title" ] || { echo "FAIL: no window showed the site's page"; exit 1; }
[ -n "$(ls -A "$profile" 2>/dev/null)" ] || { echo "FAIL: no browser profile in $profile"; exit 1; }
[ ! -e /usr/lib/quelvo-player/CustomCache ] || { echo "FAIL: a profile beside the installed executable"; exit 1; }
echo "PASS: the page shows, the profile lies in the user's cache folder"
USER

step "Install the package with apt, start it as an ordinary user"
# Mounts only in a namespace of this step's own: they end with it, and nothing leaks to this machine.
unshare --mount --propagation private bash -euo pipefail -s "$root" "$(basename "$deb")" <<'ROOT'
root=$1 deb=$2
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --rbind /dev "$root/dev"
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
chroot "$root" apt-get update -qq
# Its Depends alone must suffice: no recommended package is installed with it.
chroot "$root" apt-get install -y -q --no-install-recommends "/tmp/$deb" | grep -E '^(Setting up|The following|[0-9]+ upgraded)' | tail -n 8
chroot "$root" dpkg-query -W quelvo-player fonts-symbola glib-networking gstreamer1.0-plugins-bad gstreamer1.0-libav
chroot "$root" apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils dbus >/dev/null
chroot "$root" useradd --create-home --shell /bin/bash ana
chroot "$root" runuser -u ana -- env -i HOME=/home/ana PATH=/usr/bin:/bin LANG=C.UTF-8 \
  dbus-run-session -- bash /tmp/run-as-user.sh
ROOT
