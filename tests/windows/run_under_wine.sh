#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix named first, for ctest. Its output goes through
# a file: Wine's own processes started along with it (its desktop) inherit the program's output,
# and would keep a pipe of ctest's open, and the test running, long after the program is done.
set -uo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
shift
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" < /dev/null > "$output" 2>&1
code=$?
cat "$output"
exit "$code"
