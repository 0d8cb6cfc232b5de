#!/usr/bin/env bash
# Installs gnuplot (without X), which tests/soak/soak.sh uses to draw its plot. Only the soak
# run needs it, so the project's own dependency list leaves it out.
set -euo pipefail
command -v gnuplot >/dev/null && exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends gnuplot-nox
