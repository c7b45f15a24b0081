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
    # A run stopped early (--stop-on-failure, an interrupted run) leaves its server up, and a
    # persistent start then fails: that one is ended first, and the run says so.
    if wineserver --kill 2> /dev/null; then
        wineserver --wait
        echo "Ended the Wine server an earlier run left up for $WINEPREFIX"
    fi
    # Into a file, not a pipe: the server keeps what it was given open for as long as it runs.
    said=$(mktemp)
    trap 'rm -f "$said"' EXIT
    status=0
    wineserver --persistent < /dev/null > "$said" 2>&1 || status=$?
    if [[ $status -ne 0 ]]; then
        echo "The Wine server for $WINEPREFIX did not start (exit code $status); it said:" \
            "$(cat "$said")" >&2
        exit 1
    fi
    # The first program in the prefix starts Wine's own services.
    wine_draws_its_windows < /dev/null > "$said" 2>&1 || status=$?
    if [[ $status -ne 0 ]]; then
        echo "Wine's first program in $WINEPREFIX failed (exit code $status); it said:" \
            "$(cat "$said")" >&2
        exit 1
    fi
    echo "Wine server up for $WINEPREFIX"
    ;;
stop)
    wineserver --kill || true
    ;;
esac
