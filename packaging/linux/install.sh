#!/usr/bin/env bash
# Adds Pebblenook, in the folder this script is in, to this user's applications menu (a desktop
# entry and icons under the user's own data folder), or with --uninstall takes away exactly what
# it added. No root needed.
set -euo pipefail

usage="usage: $0 [--uninstall]"
action=install
case "${1:-}" in
"") ;;
--uninstall) action=uninstall ;;
-h | --help)
    echo "$usage"
    exit 0
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
# The user's data folder as the desktop looks for it; a relative XDG_DATA_HOME counts as unset.
data=${XDG_DATA_HOME:-}
[[ "$data" == /* ]] || data="${HOME:?HOME is not set}/.local/share"
record_dir=$data/pebblenook
record=$record_dir/installed
entry=$data/applications/pebblenook.desktop
icon_sizes=(64 128 256)

# Takes away what the record names, newest first: files, then the folders made for them, each
# only while empty (what the player put there stays).
uninstall() {
    [[ -f "$record" ]] || return 0
    local lines=() line kind path index
    mapfile -t lines < "$record"
    rm -f "$record"
    for ((index = ${#lines[@]} - 1; index >= 0; index--)); do
        line=${lines[index]}
        kind=${line%% *}
        path=${line#* }
        case "$kind" in
        file) rm -f "$path" ;;
        folder) rmdir "$path" 2> /dev/null || echo "kept $path: it holds files of yours" ;;
        esac
    done
}

if [[ $action == uninstall ]]; then
    if [[ ! -f "$record" ]]; then
        echo "Pebblenook is not in your menu ($record is missing): nothing to take away."
        exit 0
    fi
    uninstall
    echo "Pebblenook is out of your menu."
    exit 0
fi

game=$here/pebblenook
if [[ ! -x "$game" ]]; then
    echo "$0: no game beside this script ($game)" >&2
    exit 1
fi
# A desktop entry is UTF-8 text of one line a key: the folder's name must be such text.
if [[ "$game" == *$'\n'* ]] || { command -v iconv > /dev/null &&
    ! printf '%s' "$game" | iconv -f UTF-8 -t UTF-8 > /dev/null 2>&1; }; then
    echo "$0: the folder's name is not UTF-8 text of one line, which a desktop entry needs;" \
        "rename it and run this again" >&2
    exit 1
fi

# An earlier installation, of this folder or another, gives way to this one.
uninstall
made=()
# Makes a folder and those above it that are missing, noting each one made.
make_folder() {
    [[ -d "$1" ]] && return 0
    make_folder "$(dirname "$1")"
    mkdir "$1"
    made+=("folder $1")
}
make_folder "$record_dir"

# The Exec key quotes the path, as the desktop entry format asks: inside double quotes a backslash
# before ", `, $ and \; then, as for every string value, each backslash doubled; % as %%.
quoted=${game//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
exec_value="\"$quoted\""
exec_value=${exec_value//\\/\\\\}
exec_value=${exec_value//%/%%}
try_value=${game//\\/\\\\}
make_folder "$(dirname "$entry")"
{
    while IFS= read -r line; do
        if [[ "$line" == Exec=* ]]; then
            printf 'Exec=%s\nTryExec=%s\n' "$exec_value" "$try_value"
        else
            printf '%s\n' "$line"
        fi
    done < "$here/share/pebblenook.desktop"
} > "$entry"
made+=("file $entry")
for size in "${icon_sizes[@]}"; do
    icon=$data/icons/hicolor/${size}x${size}/apps/pebblenook.png
    make_folder "$(dirname "$icon")"
    cp "$here/share/icons/${size}x${size}/pebblenook.png" "$icon"
    made+=("file $icon")
done
printf '%s\n' "${made[@]}" > "$record"
echo "Pebblenook is in your applications menu: $entry"
echo "It starts $game; ./install.sh --uninstall takes it out again."
