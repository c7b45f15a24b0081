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

# Unit tests that need an OpenGL context share this server; end-to-end tests start their own.
source scripts/headless.sh

ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
