#!/usr/bin/env bash
# Builds the portable Linux archive, build-portable/pebblenook-<version>-linux-x86_64.tar.gz: the
# game with SFML 2.6.2 and OpenAL Soft 1.24.3 built from source and every library it needs beyond
# a desktop's base beside it (the tree's own game, against the same libraries, in
# build-portable/game/).
#
# Needs the Linux tree's generator for the pictures, sounds and icons, so it builds those first.
# The sources come as for the Windows build (scripts/pinned-sources.sh). Extra arguments go to
# the first configure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_TARGET=desktop_icon scripts/build.sh

dir=build-portable
source scripts/pinned-sources.sh

if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    cmake -S . -B "$dir" -DPEBBLENOOK_PORTABLE=ON -DPEBBLENOOK_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
        -DPEBBLENOOK_HOST_BUILD_DIR="$PWD/build" "${sources[@]}" "$@"
fi
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && cpack > cpack.log) || {
    cat "$dir/cpack.log"
    echo "cpack could not make the archive" >&2
    exit 1
}
ls -l "$dir"/pebblenook-*-linux-x86_64.tar.gz
