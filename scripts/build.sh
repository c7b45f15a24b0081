#!/usr/bin/env bash
# Configures (once) and builds Pebblenook into ./build; extra arguments go to the first configure.
#
# BUILD_DIR names another tree (the sanitizer build is build-asan), BUILD_TARGET builds one
# target and what it needs instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
target=()
[[ -n "${BUILD_TARGET:-}" ]] && target=(--target "$BUILD_TARGET")
cmake --build "$dir" -j"$(nproc)" "${target[@]}"
