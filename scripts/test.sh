#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless (Xvfb, OpenAL Soft's null driver),
# the Windows build's under Wine, the portable archive's in clean systems. Extra arguments go to
# ctest (-L unit runs one tier).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
# The game alone once more, with AddressSanitizer and UndefinedBehaviorSanitizer: the damaged-file
# tests play it.
BUILD_DIR=build-asan BUILD_TARGET=pebblenook scripts/build.sh -DPEBBLENOOK_SANITIZE=ON \
    -DPEBBLENOOK_TESTS=OFF -DPEBBLENOOK_BENCH=OFF
# The Windows build and its unit tests, played and run under Wine.
scripts/build-windows.sh
# The portable Linux archive, played in clean systems, and its tree's own tests.
scripts/build-portable.sh

# Unit tests that need an OpenGL context share this server; end-to-end tests start their own.
source scripts/headless.sh

# A filter that selects no test fails rather than passing with nothing run.
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)" "$@"
