#!/usr/bin/env bash
# Makes the Wine prefix that every Windows game of the end-to-end tests copies: 64-bit, quiet
# (no .NET or web engine installers, no desktop menu entries), its server gone when done.
set -euo pipefail
prefix=$1
# A prefix finished earlier is kept: making one takes a while.
[[ -f "$prefix/.pebblenook-ready" ]] && exit 0
rm -rf "$prefix"
source "$(dirname "$0")/wine_env.sh"
quiet_wine "$prefix"
wineboot --init
wine_draws_its_windows
wineserver --wait
[[ -f "$prefix/system.reg" ]] || { echo "wineboot made no prefix in $prefix"; exit 1; }
touch "$prefix/.pebblenook-ready"
echo "Wine prefix ready: $prefix ($(wine --version))"
