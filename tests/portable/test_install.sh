#!/usr/bin/env bash
# The portable archive's install.sh in fresh homes, unpacked under a folder whose name has spaces
# and letters beyond ASCII: the desktop entry it writes passes desktop-file-validate and starts
# the game by its full path, its icon is where the entry says, a second install replaces the
# first, and --uninstall leaves the home exactly as it was, but for what the player put in its
# folders meanwhile.
#
# Usage: test_install.sh ARCHIVE
set -euo pipefail
archive=$1
[[ -f "$archive" ]] || {
    echo "FAIL: no archive $archive (scripts/build-portable.sh makes it)"
    exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL ($case): $*"
    failures=$((failures + 1))
}

parent="$scratch/Spiele für Jörg & Zoë"
homes=$scratch/homes # every home and data folder of the cases
mkdir "$parent" "$homes"
tar -xzf "$archive" -C "$parent"
folder=$(echo "$parent"/pebblenook-*)
game=$folder/pebblenook

# Everything in the homes and the game's folder: type, permissions and path, a line each.
listing() { find "$homes" "$parent" -printf '%y %m %p\n' | LC_ALL=C sort; }
# A home as the case has it before the install: bare, or lived in (the folders the install
# writes into already there, with the player's own files).
make_home() {
    local home=$1 kind=$2
    mkdir -p "$home"
    if [[ $kind == lived-in ]]; then
        mkdir -p "$home/.local/share/applications" "$home/.local/share/icons/hicolor/64x64/apps"
        printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' \
            > "$home/.local/share/applications/other.desktop"
        echo "not a picture" > "$home/.local/share/icons/hicolor/64x64/apps/other.png"
    fi
}

# bare: nothing under the home; lived-in: its data folder in use; xdg: XDG_DATA_HOME elsewhere.
for case in bare lived-in xdg; do
    home=$homes/home-$case
    make_home "$home" "$case"
    data=$home/.local/share
    environment=(HOME="$home")
    if [[ $case == xdg ]]; then
        data=$homes/data-$case
        environment+=(XDG_DATA_HOME="$data")
    fi
    before=$(listing)
    run() { env -u XDG_DATA_HOME "${environment[@]}" "$folder/install.sh" "$@"; }

    run > "$scratch/install.log" 2>&1 || fail "install.sh failed: $(cat "$scratch/install.log")"
    entry=$data/applications/pebblenook.desktop
    if [[ ! -f "$entry" ]]; then
        fail "no desktop entry at $entry"
        continue
    fi
    desktop-file-validate "$entry" || fail "desktop-file-validate rejected $entry"
    grep -qxF "Exec=\"$game\"" "$entry" || fail "the entry does not start $game: $(grep Exec "$entry")"
    grep -qxF "TryExec=$game" "$entry" || fail "the entry's TryExec is not $game"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 64 128 256; do
        picture=$data/icons/hicolor/${size}x${size}/apps/$icon.png
        file "$picture" | grep -q "PNG image data, $size x $size" ||
            fail "no $size px icon named $icon where the entry looks: $picture"
    done
    [[ $case != xdg || ! -e "$home/.local" ]] || fail "with XDG_DATA_HOME set, it wrote under ~/.local"

    # Again over itself: the same files, nothing more.
    installed=$(listing)
    run > "$scratch/install.log" 2>&1 || fail "a second install.sh failed: $(cat "$scratch/install.log")"
    [[ "$(listing)" == "$installed" ]] || fail "a second install changed other files"

    # The player's own file in a folder the install made stays, and so do the folders above it.
    own=""
    if [[ $case == lived-in ]]; then
        own=$data/icons/hicolor/256x256/apps/own.png
        echo "the player's" > "$own"
    fi
    run --uninstall > "$scratch/uninstall.log" 2>&1 ||
        fail "install.sh --uninstall failed: $(cat "$scratch/uninstall.log")"
    [[ -z "$own" || -f "$own" ]] || fail "the uninstall took the player's $own"
    if [[ -n "$own" ]]; then
        rm "$own"
        rmdir -p --ignore-fail-on-non-empty "$(dirname "$own")"
    fi
    after=$(listing)
    [[ "$after" == "$before" ]] ||
        fail "the uninstall did not leave the home as it was: $(diff <(echo "$before") <(echo "$after"))"
    run --uninstall > "$scratch/uninstall.log" 2>&1 || fail "a second --uninstall failed"
    [[ "$(listing)" == "$before" ]] || fail "a second --uninstall changed the home"
    echo "$case: installed, validated, installed again and uninstalled"
done
if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
