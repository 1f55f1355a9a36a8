#!/usr/bin/env bash
# Sets up and builds, installs the launcher with the suite's stand-ins into
# the program-files folder of a demo machine root under build/demo, and runs
# the installed launcher there. Without a display it runs offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
export DRAVIA_ROOT=$PWD/build/demo
product_dir="$DRAVIA_ROOT/Program Files/Velmor/Ombrex Dravia 9.0"
# A fresh product folder each time; the machine's settings and data stay.
rm -rf "$product_dir"
cmake --install build --prefix "$product_dir" >/dev/null
echo "installed into $product_dir" >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "no display: running offscreen" >&2
    export QT_QPA_PLATFORM=offscreen
fi
# The suite's other applications are played by our stand-in.
for specifier in zaveditor-9.0 zavorganizer-9.0 draviasyncagent-3.0-en_us; do
    "$product_dir/dravia-caps" register "$specifier" --exe "$product_dir/dravia-suite-app" \
        --set DisplayName="Stand-in $specifier"
done
# The sample pods go where the Welcome Screen looks for them: the product's
# common data folder, per locale (the demo's locale is en_us).
pods_dir="$DRAVIA_ROOT/ProgramData/Velmor/Ombrex Dravia/9.0/Locale/en_us/Welcome Screen Pods"
if [ -d build/bin/Pods ]; then
    mkdir -p "$pods_dir"
    cp -R build/bin/Pods/. "$pods_dir/"
fi
# The demo has no service manager of its own to talk to.
export DRAVIA_SERVICE_CONTROL=${DRAVIA_SERVICE_CONTROL:-true}
exec "$product_dir/dravia-launcher" "$@"
