#!/usr/bin/env bash
# Cross-builds Pebblenook for 64-bit Windows into ./build-windows (game in build-windows/game/).
#
# Needs the Linux tree's generator for the pictures, sounds and icon, so it builds those first.
# SFML 2.6.2's source comes from the archive SFML_ARCHIVE names, or the vendor copy in
# shared/vendor/ beside this repository, beside the one it was cloned from, or in /work; without
# any, from SFML's repository. Extra arguments go to the first configure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_TARGET=windows_inputs scripts/build.sh

dir=build-windows
vendored=shared/vendor/SFML-2.6.2-source-mingw64.tar.gz
origin=$(git remote get-url origin 2> /dev/null || true)
archive=""
for candidate in "${SFML_ARCHIVE:-}" "../$vendored" "${origin:+$origin/../$vendored}" "/work/$vendored"; do
    if [[ -n "$candidate" && -f "$candidate" ]]; then
        archive=$candidate
        break
    fi
done
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    sfml=()
    if [[ -n "$archive" ]]; then
        echo "SFML's source from $archive"
        mkdir -p "$dir/sfml-source"
        tar -xzf "$archive" -C "$dir/sfml-source" --strip-components=1
        sfml=(-DFETCHCONTENT_SOURCE_DIR_SFML="$PWD/$dir/sfml-source")
    fi
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DPEBBLENOOK_HOST_BUILD_DIR="$PWD/build" "${sfml[@]}" "$@"
fi
cmake --build "$dir" -j"$(nproc)"
