#!/usr/bin/env bash
# Sets up, builds, prepares a demo installation under build/demo and runs
# the launcher in it. Without a display the launcher runs offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
export DRAVIA_ROOT=$PWD/build/demo
mkdir -p "$DRAVIA_ROOT"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "no display: running offscreen" >&2
    export QT_QPA_PLATFORM=offscreen
fi
# The suite's other applications are played by our stand-in.
for specifier in zaveditor-9.0 zavorganizer-9.0 draviasyncagent-3.0-en_us; do
    build/bin/dravia-caps register "$specifier" --exe "$PWD/build/bin/dravia-suite-app" \
        --set DisplayName="Stand-in $specifier"
done
# The demo has no service manager of its own to talk to.
export DRAVIA_SERVICE_CONTROL=${DRAVIA_SERVICE_CONTROL:-true}
exec build/bin/dravia-launcher "$@"
