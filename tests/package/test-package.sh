#!/usr/bin/env bash
# The Debian package as users live with it: built, checked by the Debian
# tools, installed system-wide with apt, and used by two ordinary users.
# Each user's launcher keeps its launch count, country choice and first
# launch in the user's own overlay of the machine-wide locations, sees the
# German dictionary under a German locale, and never sees the other user's
# values. The package is purged and the users removed at the end.
# Needs root; skipped with a message otherwise.
# Usage: tests/package/test-package.sh [BUILD_DIR]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-deb}

if [ "$(id -u)" -ne 0 ]; then
    echo "test-package: SKIPPED: installing a package and creating users needs root" >&2
    exit 0
fi

tools=(help2man dpkg-dev file desktop-file-utils appstream lintian)
bash scripts/install-packages.sh "${tools[@]}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIA_PACKAGE=ON -DDRAVIA_BUILD_TESTS=OFF \
    >/dev/null
cmake --build "$build_dir" --target package >/dev/null
package=$(ls "$build_dir"/ombrex-dravia_*.deb)

desktop-file-validate packaging/*.desktop
appstreamcli validate --no-net --pedantic packaging/*.metainfo.xml >/dev/null ||
    appstreamcli validate --no-net packaging/*.metainfo.xml
lintian --fail-on error "$package"

users=(draviapkg1 draviapkg2)
work=$(mktemp -d)
chmod 0755 "$work"
cleanup() {
    for user in "${users[@]}"; do
        pkill -KILL -u "$user" 2>/dev/null || true
        userdel -r "$user" 2>/dev/null || true
    done
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq ombrex-dravia >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "test-package: FAILED: $*" >&2
    exit 1
}

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$package" >/dev/null
for user in "${users[@]}"; do
    useradd --create-home --shell /bin/sh "$user"
done
command -v dravia-launcher >/dev/null || fail "dravia-launcher is not on the PATH"
# The Editor's own installation registers it with the store; the stand-in
# plays it. The country is asked where the Editor is installed.
DRAVIA_ROOT= dravia-caps register zaveditor-9.0 --exe "/opt/Velmor/Ombrex Dravia 9.0/dravia-suite-app" >/dev/null
man -w dravia-reg >/dev/null || fail "no manual page for dravia-reg"

# The service manager stand-in records how it is asked.
services="$work/services"
cat >"$services" <<'EOF'
#!/bin/sh
echo "$USER: $*" >>"$(dirname "$0")/service-calls"
[ "$1" = --no-ask-password ] || echo "$USER: would prompt" >>"$(dirname "$0")/service-calls"
exit 1
EOF
chmod 0755 "$services"
touch "$work/service-calls"
chmod 0666 "$work/service-calls"

# Starts the installed launcher as user until its Welcome Screen has painted
# its first frame, then closes it; extra arguments are environment settings.
run_launcher() {
    local user=$1
    shift
    local log="$work/$user.run.log"
    rm -f "$log"
    touch "$log"
    chown "$user" "$log"
    runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen DRAVIA_DEBUG_LOG="$log" DRAVIA_AUTO_DISMISS_DIALOGS=1 \
        DRAVIA_SERVICE_CONTROL="$services" "$@" dravia-launcher >/dev/null 2>&1 &
    local launcher=$!
    for _ in $(seq 300); do
        grep -q "first frame painted" "$log" && break
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.1
    done
    cat "$log" >>"$work/$user.log"
    grep -q "first frame painted" "$log" || fail "the launcher of $user showed no Welcome Screen"
    pkill -TERM -u "$user" -x dravia-launcher 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
}

launch_count() {
    local user=$1
    local ini
    ini=$(find "/home/$user/.local/state/velmor/VirtualStore" -name Dravia.ini 2>/dev/null | head -1)
    [ -n "$ini" ] || { echo 0; return; }
    sed -n 's/^LauncherLaunchCount=\([0-9]*\).*/\1/p' "$ini"
}

for _ in 1 2 3; do
    run_launcher draviapkg1
done
[ "$(launch_count draviapkg1)" = 3 ] || fail "launch count of draviapkg1 is $(launch_count draviapkg1), not 3"
[ "$(grep -c 'dialog: .*countrySelection' "$work/draviapkg1.log")" = 1 ] || fail "the country was not asked once"
[ "$(grep -c '^draviapkg1: --no-ask-password' "$work/service-calls")" = 2 ] ||
    fail "the service start was not tried once: $(cat "$work/service-calls")"
! grep -q 'would prompt' "$work/service-calls" || fail "the service start could prompt for a password"
[ -z "$(find /var/lib/velmor /etc/velmor -user draviapkg1)" ] || fail "an ordinary user wrote machine-wide state"
grep -q 'HKEY_LOCAL_MACHINE' /etc/velmor/registry/HKEY_LOCAL_MACHINE.reg || fail "the machine hive is missing"
! grep -q FirstLaunch /etc/velmor/registry/HKEY_LOCAL_MACHINE.reg || fail "a user changed the machine hive"

run_launcher draviapkg1 LANG=de_DE.UTF-8
grep -q 'main: locale de_de' "$work/draviapkg1.log" || fail "a German desktop did not get the German dictionary"
! grep -q 'dictionary file missing' "$work/draviapkg1.log" || fail "the German dictionary is missing"
run_launcher draviapkg1 LANG=en_GB.UTF-8 LANGUAGE=ja
grep -q 'main: locale ja_jp' "$work/draviapkg1.log" || fail "LANGUAGE=ja did not choose Japanese"
run_launcher draviapkg1 LANG=eo.UTF-8
[ "$(grep 'main: locale' "$work/draviapkg1.log" | tail -1)" = "main: locale en_us" ] ||
    fail "an unshipped language did not fall back to English"

# The second user starts afresh and cannot reach the first user's overlay.
run_launcher draviapkg2
[ "$(launch_count draviapkg2)" = 1 ] || fail "draviapkg2 sees a launch count of $(launch_count draviapkg2)"
[ "$(grep -c 'dialog: .*countrySelection' "$work/draviapkg2.log")" = 1 ] ||
    fail "draviapkg2 was not asked for the country"
if runuser -u draviapkg2 -- ls /home/draviapkg1/.local/state/velmor >/dev/null 2>&1; then
    fail "draviapkg2 can read the overlay of draviapkg1"
fi

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq ombrex-dravia >/dev/null
for gone in "/opt/Velmor" /etc/velmor /var/lib/velmor /usr/bin/dravia-launcher; do
    [ ! -e "$gone" ] || fail "$gone is left after the purge"
done
echo "test-package: passed"
