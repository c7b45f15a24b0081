#!/usr/bin/env bash
# Configures and builds Pebblenook into ./build; extra arguments (-DNAME=value) go to the configure,
# which runs again when the tree was configured with another value for one of them.
#
# BUILD_DIR names another tree (the sanitizer build is build-asan), BUILD_TARGET builds one
# target and what it needs instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
configure=no
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    configure=yes
else
    # A tree configured otherwise (say build-asan without the sanitizer) would build the wrong game.
    for arg in "$@"; do
        if [[ "$arg" =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]]; then
            cached=$(sed -n "s/^${BASH_REMATCH[1]}:[A-Z]*=//p" "$dir/CMakeCache.txt")
            if [[ "$cached" != "${BASH_REMATCH[3]}" ]]; then
                echo "$dir: ${BASH_REMATCH[1]} is '${cached}', asked for '${BASH_REMATCH[3]}': configuring again"
                configure=yes
            fi
        fi
    done
fi
if [[ $configure == yes ]]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
target=()
[[ -n "${BUILD_TARGET:-}" ]] && target=(--target "$BUILD_TARGET")
cmake --build "$dir" -j"$(nproc)" "${target[@]}"
