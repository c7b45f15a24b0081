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
origin=$(git remote get-url origin 2> /dev/null || true)
# The first of: the named archive, the one beside this clone, the one beside its origin.
vendored() {
    local named=$1 file=shared/vendor/$2 candidate
    for candidate in "$named" "../$file" "${origin:+$origin/../$file}"; do
        if [[ -n "$candidate" && -f "$candidate" ]]; then
            echo "$candidate"
            return
        fi
    done
}

# Each source found is unpacked once, and named to the configure in place of the download.
sources=()
unpack() {
    local name=$1 archive=$2 folder=$dir/$3
    [[ -n "$archive" ]] || return 0
    if [[ ! -f "$folder/CMakeLists.txt" ]]; then
        echo "$name's source from $archive"
        mkdir -p "$folder"
        tar -xzf "$archive" -C "$folder" --strip-components=1
    fi
    sources+=(-DFETCHCONTENT_SOURCE_DIR_${name^^}="$PWD/$folder")
}
unpack SFML "$(vendored "${SFML_ARCHIVE:-}" SFML-2.6.2-source-mingw64.tar.gz)" sfml-source
unpack OpenALSoft "$(vendored "${OPENAL_ARCHIVE:-}" openal-soft-1.24.3.tar.gz)" openal-source

# Configured once; again when a tree made before it had OpenAL Soft's source gets one.
if [[ ! -f "$dir/CMakeCache.txt" ]] ||
    ! grep -q '^PEBBLENOOK_OPENAL_COMMIT:' "$dir/CMakeCache.txt"; then
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DPEBBLENOOK_HOST_BUILD_DIR="$PWD/build" "${sources[@]}" "$@"
fi
cmake --build "$dir" -j"$(nproc)"
