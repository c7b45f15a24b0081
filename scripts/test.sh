#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless (Xvfb, OpenAL Soft's null driver).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
# The game alone once more, with AddressSanitizer and UndefinedBehaviorSanitizer: the damaged-file
# tests play it.
BUILD_DIR=build-asan BUILD_TARGET=pebblenook scripts/build.sh -DPEBBLENOOK_SANITIZE=ON \
    -DPEBBLENOOK_TESTS=OFF -DPEBBLENOOK_BENCH=OFF

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2> /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Unit tests that need an OpenGL context share this server; end-to-end tests start their own.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3> "$scratch/display" \
    2> "$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$scratch/display" ]] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$scratch/display")"

# No sound card needed: OpenAL Soft mixes into its null device.
printf '[general]\ndrivers=null\n' > "$scratch/alsoft.conf"
export ALSOFT_CONF="$scratch/alsoft.conf"

ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
