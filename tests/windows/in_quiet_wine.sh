#!/usr/bin/env bash
# Runs a command (wine, wineserver, ...) in the Wine prefix $1, Wine kept quiet.
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"
quiet_wine "$1"
shift
exec "$@"
