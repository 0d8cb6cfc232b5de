#!/usr/bin/env bash
# Runs the given command where the system lets no user namespace be made, as some containers set
# it: the browser engine's sandbox cannot start there, and the pages' web processes run without
# it. The command runs in a user namespace of this script's own whose kernel limit of further user
# namespaces is none (as root in it: the test desktop's bus accepts the tests' user, root). Where
# the machine itself lets none be made, the command meets that as it is.
set -euo pipefail
if unshare --user true 2>/dev/null; then
  exec unshare --user --map-root-user bash -c 'echo 0 >/proc/sys/user/max_user_namespaces && exec "$@"' bash "$@"
fi
exec "$@"
