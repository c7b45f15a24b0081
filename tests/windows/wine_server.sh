#!/usr/bin/env bash
# Starts (start) or ends (stop) the Wine server and desktop that the Windows unit tests share.
# Started here, with no output of ctest's held open, they stay up across the tests: a test that
# started them itself would keep ctest waiting on its output until the server went away.
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
case "$action" in
start)
    wineserver --persistent < /dev/null > /dev/null 2>&1
    # The first program in the prefix starts Wine's own services. Windows drawn and closed by
    # Wine itself: with no window manager, Wine would wait two seconds for one at every close.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f < /dev/null > /dev/null 2>&1
    echo "Wine server up for $WINEPREFIX"
    ;;
stop)
    wineserver --kill || true
    ;;
esac
