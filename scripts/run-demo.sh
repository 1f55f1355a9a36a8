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
# The membership library serves the Welcome Screen's pods from its content
# source; the launcher downloads them in the background on its first start.
content_source="$DRAVIA_ROOT/ProgramData/Velmor/DMS/ContentSource"
rm -rf "$content_source"
mkdir -p "$(dirname "$content_source")"
cp -R build/bin/DMS/ContentSource "$content_source"
# A local account service answers the Welcome Screen's sign-in; demo/demo123
# is a premium member.
accounts="$DRAVIA_ROOT/accounts.json"
"$product_dir/dravia-account-service" --accounts "$accounts" --add-user demo demo123 Dana premium 2>/dev/null || true
port_file="$DRAVIA_ROOT/account-service.port"
rm -f "$port_file"
# It is the commerce server too: it serves the upgrade window's loader.
"$product_dir/dravia-account-service" --accounts "$accounts" --port 0 --port-file "$port_file" \
    --loader "$product_dir/Loader/KelvoSwfLoader.swf" >/dev/null &
account_service=$!
trap 'kill $account_service 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
"$product_dir/dravia-reg" add 'HKCU\software\velmor\Orvane' ServerDomainName REG_SZ "http://127.0.0.1:$(cat "$port_file")"
"$product_dir/dravia-reg" add 'HKLM\SOFTWARE\Velmor\Ombrex Dravia\9.0\Web' CommerceContentServer REG_SZ \
    "http://127.0.0.1:$(cat "$port_file")"
# The demo has no service manager of its own to talk to.
export DRAVIA_SERVICE_CONTROL=${DRAVIA_SERVICE_CONTROL:-true}
"$product_dir/dravia-launcher" "$@"
