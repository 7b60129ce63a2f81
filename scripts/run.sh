#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the player and starts it. Arguments go to the
# player (see `zavivozo --help`); without a CD drive it plays the virtual drive's demo disc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/app/zavivozo" "$@"
