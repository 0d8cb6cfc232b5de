#!/usr/bin/env bash
# The built player started where the system lets no user namespace be made (a user namespace of
# this script's own whose limit of further ones is none): it runs without the browser's sandbox.
# For `startup_memory_rest.sh --versus`, to weigh the sandbox in one session. The player is the
# test build's unless QUELVO_PLAYER names another; run as root, as the benchmark is.
set -euo pipefail
player=${QUELVO_PLAYER:-$(cd "$(dirname "$0")/../.." && pwd)/build/test/quelvo-player}
exec unshare --user --map-root-user bash -c 'echo 0 >/proc/sys/user/max_user_namespaces && exec "$0"' "$player"
