#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
# Usage: scripts/test.sh [BUILD_DIR] [extra cmake -D options...]
# With SPINDLO_REQUIRE_ALL=1 (CI) a skipped test fails the run: everything a test needs (the
# shared test images in ../shared/testdata, dbus-daemon for the private buses) must be there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" "$@"
export QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
log=$runtime/ctest.log
trap 'rm -rf "$runtime"' EXIT
set +e
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || exit "$status"
if [ "${SPINDLO_REQUIRE_ALL:-0}" = 1 ] && grep -q '\*\*\*Skipped\|(Skipped)' "$log"; then
  echo "Tests were skipped; here every test must run:" >&2
  grep '(Skipped)' "$log" >&2 || true
  exit 1
fi
