#!/usr/bin/env bash
# Fails when a library under src/ includes a header of a library above it.
# The building order, lowest first; a folder may include its own headers
# and those of the folders before it.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform settings scriptcore localization messaging messaging/script messaging/component services
        membership ui player welcome launcher)

rank() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo "unknown layer: $1" >&2
    exit 2
}

# The layer a path inside src/ belongs to: the longest listed folder.
layer_of() {
    local path=$1 best="" layer
    for layer in "${layers[@]}"; do
        case "$path" in "$layer"/*) [ ${#layer} -gt ${#best} ] && best=$layer ;; esac
    done
    echo "$best"
}

status=0
while IFS= read -r file; do
    own=$(layer_of "${file#src/}")
    own_rank=$(rank "$own")
    while IFS= read -r header; do
        included=$(layer_of "$header")
        [ -z "$included" ] && continue
        if [ "$(rank "$included")" -gt "$own_rank" ]; then
            echo "$file includes $header from a layer above ($included over $own)"
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*.cpp' 'src/*.h')
exit $status
