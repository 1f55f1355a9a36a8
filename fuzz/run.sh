#!/usr/bin/env bash
# Runs every fuzz target of a build: first each file of
# fuzz/regressions/<target>/ once, then the target from its seed corpus
# (copied to a scratch folder, so that the seeds stay as they are) with its
# dictionary, if it has one, and a fixed random seed.
#
#   fuzz/run.sh BUILD_DIR [RUNS | SECONDSs]
#
# RUNS (default 100000): a quick pass of that many inputs per target; with
# the fixed seed the result does not depend on the machine's speed.
# SECONDSs (such as 600s): a long pass of that many seconds per target.
# FUZZ_TARGETS="fuzz_message fuzz_registry_hive" runs only those targets.
#
# Exits non-zero when a target crashed, failed a check, leaked, ran out of
# time or memory on an input, or is missing from the build. Inputs that
# failed are kept in BUILD_DIR/fuzz-artifacts/.
set -uo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [RUNS | SECONDSs]" >&2
    exit 2
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    usage
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "$0: no build folder $1" >&2; exit 2; }
budget=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)

case $budget in
*[!0-9]*s | s) usage ;;
*s) limit=(-max_total_time="${budget%s}") ;;
*[!0-9]* | '') usage ;;
*) limit=(-runs="$budget") ;;
esac

if [ ! -f "$build/fuzz-targets.txt" ]; then
    echo "$0: $build is not a fuzz build (no fuzz-targets.txt); see $here/README.md" >&2
    exit 2
fi
targets=${FUZZ_TARGETS:-$(cat "$build/fuzz-targets.txt")}

# The user's locale must not decide what an input means.
export LC_ALL=C
# Targets that read files write one per input: in memory, where there is
# room (a container's /dev/shm may hold only 64 MB).
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -n 1)" -ge 1048576 ] 2>/dev/null; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dravia-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

# Per-input limits, for every run.
limits=(-timeout=25 -rss_limit_mb=2560)

failed=()
for target in $targets; do
    binary=$build/$target
    log=$scratch/$target.log
    if [ ! -x "$binary" ]; then
        echo "$target: not built"
        failed+=("$target")
        continue
    fi

    mkdir -p "$artifacts/$target"
    common=("${limits[@]}" -artifact_prefix="$artifacts/$target/")
    # Flags of one target, one per line (see options/).
    if [ -f "$here/options/$target.options" ]; then
        while IFS= read -r flag; do
            [ -n "$flag" ] && [ "${flag#\#}" = "$flag" ] && common+=("$flag")
        done <"$here/options/$target.options"
    fi

    regressions=()
    if [ -d "$here/regressions/$target" ]; then
        while IFS= read -r -d '' file; do
            regressions+=("$file")
        done < <(find "$here/regressions/$target" -type f ! -name .gitkeep -print0 | sort -z)
    fi
    if [ ${#regressions[@]} -gt 0 ]; then
        if ! "$binary" "${common[@]}" "${regressions[@]}" >"$log" 2>&1; then
            echo "$target: a regression input fails"
            tail -n 40 "$log"
            failed+=("$target")
            continue
        fi
        echo "$target: ${#regressions[@]} regression inputs pass"
    fi

    corpus=$scratch/corpus-$target
    mkdir -p "$corpus"
    if [ -d "$here/corpus/$target" ]; then
        cp -R "$here/corpus/$target/." "$corpus/"
    fi
    dict=()
    if [ -f "$here/dict/$target.dict" ]; then
        dict=(-dict="$here/dict/$target.dict")
    fi
    if "$binary" "${common[@]}" -seed=1 "${limit[@]}" "${dict[@]}" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
        echo "$target: $(grep -E '^Done' "$log" | tail -n 1)"
    else
        echo "$target: FAILED (inputs in $artifacts/$target/)"
        tail -n 60 "$log"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
echo "all fuzz targets passed"
