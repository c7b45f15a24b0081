#!/usr/bin/env bash
# Makes the Wine prefix that every Windows game of the end-to-end tests copies: 64-bit, quiet
# (no .NET or web engine installers, no desktop menu entries), its server gone when done.
#
# Its windows are Wine's own, not a window manager's: Wine draws their frames, as Windows does,
# and places them. Left to a window manager that is not there, Wine would wait two seconds for it
# each time a window closes.
set -euo pipefail
prefix=$1
# A prefix finished earlier is kept: making one takes a while.
[[ -f "$prefix/.pebblenook-ready" ]] && exit 0
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot --init
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
wineserver --wait
[[ -f "$prefix/system.reg" ]] || { echo "wineboot made no prefix in $prefix"; exit 1; }
touch "$prefix/.pebblenook-ready"
echo "Wine prefix ready: $prefix ($(wine --version))"
