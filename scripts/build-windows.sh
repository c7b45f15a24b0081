#!/usr/bin/env bash
# Cross-builds Pebblenook for 64-bit Windows into ./build-windows (game in build-windows/game/).
#
# Needs the Linux tree's generator for the pictures, sounds and icon, so it builds those first.
# SFML 2.6.2's and OpenAL Soft 1.24.3's sources come from the archives SFML_ARCHIVE and
# OPENAL_ARCHIVE name, or the vendor copies in shared/vendor/ beside this clone or beside the
# repository it was cloned from; without them, from their public repositories. Extra arguments
# go to the first configure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_TARGET=windows_inputs scripts/build.sh

dir=build-windows
source scripts/pinned-sources.sh

# Configured once; again when a tree made before it had OpenAL Soft's source gets one.
if [[ ! -f "$dir/CMakeCache.txt" ]] ||
    ! grep -q '^PEBBLENOOK_OPENAL_COMMIT:' "$dir/CMakeCache.txt"; then
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DPEBBLENOOK_HOST_BUILD_DIR="$PWD/build" "${sources[@]}" "$@"
fi
cmake --build "$dir" -j"$(nproc)"
