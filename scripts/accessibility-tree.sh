#!/usr/bin/env bash
# Starts the built player on the virtual drive in a private X server, session bus and
# accessibility bus, and prints what a screen reader sees of it: every element's role, name,
# availability, check state and keys, read through AT-SPI. With a scale given (2, 1.5 …) it
# also saves a screenshot of the window at that scale. Usage:
#     scripts/accessibility-tree.sh [build-dir] [scale] [screenshot.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
scale=${2:-1}
shot=${3:-}

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || -z "${SPINDLO_TREE_INNER:-}" ]]; then
  exec env SPINDLO_TREE_INNER=1 xvfb-run -a -s "-screen 0 1600x1000x24" \
    dbus-run-session -- "$0" "$build" "$scale" "$shot"
fi

home=$(mktemp -d)
trap 'kill "${player:-}" "${launcher:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home"/{config,data,cache,run}
chmod 700 "$home/run"

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
sleep 1
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/app/zavivozo" --virtual &
player=$!
sleep 4

if [[ -n "$shot" ]]; then
  import -window root "$shot"
  mogrify -trim +repage "$shot"
fi

/usr/bin/python3 - <<'PY'
import pyatspi

def walk(node, depth=0):
    states = node.getState()
    marks = []
    if not states.contains(pyatspi.STATE_ENABLED):
        marks.append("unavailable")
    if states.contains(pyatspi.STATE_CHECKED):
        marks.append("checked")
    try:
        action = node.queryAction()
        keys = [action.getKeyBinding(i) for i in range(action.nActions)]
        marks += [k for k in keys if k]
    except NotImplementedError:
        pass
    print("  " * depth + f"[{node.getRoleName()}] {node.name!r} {' '.join(marks)}".rstrip())
    for child in node:
        walk(child, depth + 1)

for application in pyatspi.Registry.getDesktop(0):
    if application is not None and application.name == "Spindlo":
        walk(application)
PY
