#!/usr/bin/env bash
# The installed program, whose folder its users cannot write: each user's browser profile lies
# in that user's cache folder, what an earlier run left there is wiped at start, and one copy
# runs per user. The program's folder is mounted read-only in a mount namespace of each start's
# own, as a system folder is to its users; root cannot write there either.
#   usage: installed_program.sh BUILD_DIR SITE CERTIFICATE_FOLDER HTTPS_PORT PROBE_PORT
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"
install_and_start_site "$@"
program_folder="$work/root/usr/lib/quelvo-player"
command="$work/root/usr/bin/quelvo-player"

# Root needs a mount namespace only; anyone else gets one inside a user namespace of their own.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
# Where the machine cannot give that (in a chroot whose root is no mount point, the root's
# propagation cannot be made private), the test is skipped (exit status 77) and says why.
if ! "${namespace[@]}" bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"' _ "$program_folder" \
    >"$work/namespace.log" 2>&1; then
  echo "SKIPPED: this machine does not allow a mount namespace with a read-only folder: $(cat "$work/namespace.log")"
  exit 77
fi

# The installed program, started from bin/ with its folder read-only.
read_only_start=("${namespace[@]}" bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2"' _
                 "$program_folder" "$command")

# Starts it as USER (whose cache folder is $work/USER-cache) in the background; its pid lands
# in `players`.
start_as() {
  XDG_CACHE_HOME="$work/$1-cache" "${read_only_start[@]}" >"$work/player-$1.log" 2>&1 &
  players+=($!)
}

profile_of() { echo "$work/$1-cache/quelvo-player/CustomCache"; }

# The start-up wipe runs when the window shows; the browsers write their profile again after it.
wait_for_profile_of() {
  for _ in $(seq 100); do [ -n "$(ls -A "$(profile_of "$1")" 2>/dev/null)" ] && return 0; sleep 0.1; done
  fail "no browser profile in $(profile_of "$1")"
}

mkdir -p "$(profile_of ana)/left-by-an-earlier-run"
echo stale >"$(profile_of ana)/left-by-an-earlier-run/.stale"

start_as ana
ana=${players[0]}
page_window "$ana" >/dev/null
echo "the installed program shows the vendor's page"

profile=$(profile_of ana)
wait_for_profile_of ana
[ ! -e "$profile/left-by-an-earlier-run" ] || fail "the earlier run's files are still in $profile"
[ ! -e "$program_folder/CustomCache" ] || fail "a profile beside the installed executable"
echo "ana's profile in her cache folder, the earlier run's files gone"

# A second start by the same user hands over to her running copy.
status=0
XDG_CACHE_HOME="$work/ana-cache" timeout 10 "${read_only_start[@]}" >"$work/player-ana-again.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/player-ana-again.log"; fail "ana's second start ended with status $status"; }
kill -0 "$ana" || fail "ana's first copy ended"
echo "ana's second start handed over to her running copy"

# Another user has a profile of their own and runs beside her.
start_as luis
luis=${players[1]}
page_window "$luis" >/dev/null
wait_for_profile_of luis
kill -0 "$ana" || fail "ana's copy ended when luis started his"
echo "luis's copy runs beside ana's, with its profile in his cache folder"
