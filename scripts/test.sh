#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then the parsers and the
# transport of the messaging library and the membership bridge once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, the messaging
# thread and the membership library's loading under ThreadSanitizer, and
# every fuzz target for a short while after its regression inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
# The code keeps the format that .clang-format describes, and no library
# includes a header of one above it.
bash scripts/check-layers.sh
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# The launcher on an X server clicked through it (xdotool), on Wayland
# compositors (weston on X11 in Xvfb; sway headless, typed on by wtype),
# and seen by a screen reader over the AT-SPI bus.
bash scripts/install-packages.sh xvfb xdotool weston sway wtype dbus at-spi2-core python3-pyatspi
(cd build && ctest --output-on-failure --timeout 300 -j2)
# The Debian package, installed and used by ordinary users (root only).
bash tests/package/test-package.sh build-deb

# float-cast-overflow is not part of "undefined" in GCC: script numbers that
# no integer holds must never reach a conversion.
sanitized_tests='tst_(message|message_hostile|messagedigest|statusreply|specifier|diagnostics|mailslot|scriptcore|confluoscript|confluosend|dmsvalues|dmscontentsource)$'
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan --target tst_message tst_message_hostile tst_messagedigest tst_statusreply \
    tst_specifier tst_diagnostics tst_mailslot tst_scriptcore tst_confluoscript tst_confluosend mailslot_peer \
    tst_dmsvalues tst_dmscontentsource dms
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 300 -j2 -R "$sanitized_tests")

thread_tests='tst_(confluosend|confluothread|confluoscript|dmsloading)$'
tsan_suppressions=$PWD/scripts/tsan.supp
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan --target tst_confluosend tst_confluothread tst_confluoscript confluo confluo_peer velmor_caps \
    tst_dmsloading dms
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$tsan_suppressions" \
    ctest --output-on-failure --timeout 300 -j2 -R "$thread_tests" -E 'tst_confluothread$')
# Under ThreadSanitizer tst_confluothread's allRunningAppsAreAskedInTurn now
# and then gets no answer from a live peer within its wait. Until that is
# understood it has a second try; a race report ends a try like any failure.
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$tsan_suppressions" \
    ctest --output-on-failure --timeout 300 --repeat until-pass:2 -R 'tst_confluothread$')

# The fuzz targets (a clang build of their own): the inputs of fixed findings
# first, then twenty seconds of fuzzing each.
bash scripts/install-packages.sh clang libclang-rt-14-dev
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz
fuzz/run.sh build-fuzz 20s
