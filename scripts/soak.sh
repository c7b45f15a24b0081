#!/usr/bin/env bash
# Soak run: a bot plays the sanitizer game for ten minutes (or N seconds) and checks its health.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

scripts/deps.sh
# The bot lives in the normal tree; the game it plays in a tree of its own, with the sanitizers
# and the once-a-second particle and target counts on standard error.
BUILD_TARGET=soak scripts/build.sh
BUILD_DIR=build-soak BUILD_TARGET=pebblenook scripts/build.sh -DPEBBLENOOK_SANITIZE=ON \
    -DPEBBLENOOK_TRACE_COUNTS=ON -DPEBBLENOOK_TESTS=OFF -DPEBBLENOOK_BENCH=OFF

# The bot starts a private Xvfb and gives the game OpenAL Soft's null driver, as the tests do.
build/tests/soak --runtime build-soak/game --seconds "$seconds"
