#!/usr/bin/env bash
# Starts (start) or ends (stop) the Wine server and desktop that the Windows unit tests share.
# Started here, with no output of ctest's held open, they stay up across the tests: a test that
# started them itself would keep ctest waiting on its output until the server went away.
set -euo pipefail
action=$1
source "$(dirname "$0")/wine_env.sh"
quiet_wine "$2"
case "$action" in
start)
    wineserver --persistent < /dev/null > /dev/null 2>&1
    # The first program in the prefix starts Wine's own services.
    wine_draws_its_windows < /dev/null > /dev/null 2>&1
    echo "Wine server up for $WINEPREFIX"
    ;;
stop)
    wineserver --kill || true
    ;;
esac
