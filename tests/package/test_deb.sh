#!/usr/bin/env bash
# The Debian package, checked as a packager would: built with cpack, passed through lintian (no
# error, no warning), its desktop entry, AppStream metadata and manual page validated. Then an
# installation under another prefix and the installed package (dpkg, needs root) are each started
# from an empty folder, and the package is removed without leaving anything behind. A game that was
# installed before is packed again first and put back at the end.
set -euo pipefail
build_dir=$1
installed_game_tests=$2
skip=77

scratch=$(mktemp -d)
installed=""
earlier="" # the package that was installed before the test, packed again
cleanup() {
    [[ -n "$installed" ]] && dpkg --purge pebblenook > /dev/null
    [[ -n "$earlier" ]] && dpkg -i "$earlier" > /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# The installed game started by its command $1 from an empty folder; at least one test must run.
start_installed_game() {
    local log=$scratch/installed-game.log
    PEBBLENOOK_LAUNCHER=$1 "$installed_game_tests" 2>&1 | tee "$log" ||
        fail "the game installed as $1 did not start from an empty folder"
    grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$log" ||
        fail "no test of the installed game ran for $1"
}

(cd "$build_dir" && cpack -G DEB -B "$scratch" > "$scratch/cpack.log") || {
    cat "$scratch/cpack.log"
    fail "cpack could not build the package"
}
deb=$(ls "$scratch"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsfml-graphics2.5 libsfml-audio2.5 libsfml-window2.5 libsfml-system2.5; do
    grep -q "$library" <<< "$depends" || fail "missing dependency $library"
done
if grep -q -- "-dev" <<< "$depends"; then
    fail "the package depends on a development package"
fi

# Debian's own checker: errors and warnings fail; the informational notes are shown for the log.
echo "lintian:"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"

# What the package ships, unpacked: the games layout and the documents.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
for file in usr/games/pebblenook usr/lib/games/pebblenook/pebblenook \
    usr/share/games/pebblenook/assets/player1.png usr/share/games/pebblenook/assets/Prompt-Regular.ttf \
    usr/share/games/pebblenook/sounds/theme.ogg usr/share/games/pebblenook/shaders/lv3shader.frag \
    usr/share/icons/hicolor/64x64/apps/pebblenook.png usr/share/icons/hicolor/128x128/apps/pebblenook.png \
    usr/share/icons/hicolor/256x256/apps/pebblenook.png usr/share/man/man6/pebblenook.6.gz \
    usr/share/doc/pebblenook/copyright usr/share/doc/pebblenook/changelog.gz; do
    [[ -e "$root/$file" ]] || fail "not in the package: /$file"
done
# The font's licence and every copyright line of its holders are in the copyright file.
copyright=$root/usr/share/doc/pebblenook/copyright
grep -q "^License: OFL-1.1$" "$copyright" || fail "the copyright file lacks the font's licence"
font_licence=$(compgen -G "$root/usr/share/games/pebblenook/assets/*.txt") ||
    fail "no font licence beside the font"
while IFS= read -r line; do
    holder=${line%$'\r'}
    holder=${holder#Copyright (c) }
    grep -qF "Copyright: $holder" "$copyright" || fail "the copyright file does not name: $holder"
done < <(grep "^Copyright (c) [0-9]" "$font_licence")

desktop-file-validate "$root/usr/share/applications/pebblenook.desktop" ||
    fail "desktop-file-validate rejected the desktop entry"
metainfo=$(compgen -G "$root/usr/share/metainfo/*.metainfo.xml") || fail "no AppStream metadata"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejected $metainfo"
# The whole tree too: the metadata's launchable must be the desktop entry the package ships.
appstreamcli validate-tree --no-net "$root" > "$scratch/tree.log" || {
    cat "$scratch/tree.log"
    fail "appstreamcli rejected the package's tree"
}
man_warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/pebblenook.6.gz" 2>&1 > /dev/null)
[[ -z "$man_warnings" ]] || fail "the manual page renders with warnings: $man_warnings"

# Without a display the command reports it and exits 1, as its manual page says.
status=0
message=$(cd "$scratch" && env -u DISPLAY "$root/usr/games/pebblenook" 2>&1) || status=$?
[[ $status -eq 1 && "$message" == *"cannot open a display"* ]] ||
    fail "without a display: exit $status, \"$message\""

# An installation under another prefix finds its executable and data relative to the command.
cmake --install "$build_dir" --prefix "$scratch/prefix" > "$scratch/install.log"
start_installed_game "$scratch/prefix/games/pebblenook"

# Installing system-wide needs root: as another user the test stops here, as the README says.
if [[ $(id -u) -ne 0 ]]; then
    echo "the package passed its checks; installing it needs root: skipped"
    exit $skip
fi
if dpkg-query -W -f='${Status}' pebblenook 2> /dev/null | grep -q "install ok installed"; then
    echo "pebblenook $(dpkg-query -W -f='${Version}' pebblenook) is installed: packed again, to be put back after the test"
    mkdir "$scratch/earlier"
    (cd "$scratch/earlier" && dpkg-repack pebblenook > "$scratch/repack.log" 2>&1) || {
        cat "$scratch/repack.log"
        fail "could not pack the installed pebblenook again to put it back later"
    }
    earlier=$(ls "$scratch"/earlier/*.deb)
    dpkg --purge pebblenook > /dev/null
fi

dpkg -i "$deb"
installed=yes
start_installed_game /usr/games/pebblenook

mapfile -t shipped < <(dpkg -L pebblenook)
dpkg --purge pebblenook
installed=""
for path in "${shipped[@]}"; do
    [[ -f "$path" || -L "$path" ]] && fail "removal left $path behind"
done
for dir in /usr/lib/games/pebblenook /usr/share/games/pebblenook /usr/share/doc/pebblenook; do
    [[ ! -e "$dir" ]] || fail "removal left $dir behind"
done
echo "package checked, installed, started from an empty folder, and removed"
