#!/usr/bin/env bash
# Builds the .deb, installs it with dpkg, starts the installed game from another folder, removes it.
set -euo pipefail
build_dir=$1
e2e_tests=$2
skip=77

if [[ $(id -u) -ne 0 ]]; then
    echo "installing a package needs root; skipped"
    exit $skip
fi
if dpkg-query -W -f='${Status}' pebblenook 2> /dev/null | grep -q "install ok installed"; then
    echo "pebblenook is already installed on this machine; not touching it"
    exit $skip
fi

scratch=$(mktemp -d)
installed=""
cleanup() {
    [[ -n "$installed" ]] && dpkg -r pebblenook > /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build_dir" && cpack -G DEB -B "$scratch" > "$scratch/cpack.log") || {
    cat "$scratch/cpack.log"
    exit 1
}
deb=$(ls "$scratch"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsfml-graphics2.5 libsfml-audio2.5 libsfml-window2.5 libsfml-system2.5; do
    grep -q "$library" <<< "$depends" || { echo "missing dependency $library"; exit 1; }
done
if grep -q -- "-dev" <<< "$depends"; then
    echo "the package depends on a development package"
    exit 1
fi

dpkg -i "$deb"
installed=yes
compgen -G "/usr/share/pebblenook/assets/*.txt" > /dev/null || { echo "no font licence installed"; exit 1; }
for file in /usr/bin/pebblenook /usr/share/pebblenook/pebblenook \
    /usr/share/pebblenook/assets/player1.png /usr/share/pebblenook/sounds/theme.ogg \
    /usr/share/pebblenook/shaders/lv3shader.frag \
    /usr/share/applications/pebblenook.desktop /usr/share/icons/hicolor/128x128/apps/pebblenook.png; do
    [[ -e "$file" ]] || { echo "not installed: $file"; exit 1; }
done

PEBBLENOOK_LAUNCHER=/usr/bin/pebblenook "$e2e_tests" --gtest_also_run_disabled_tests \
    --gtest_filter='Package.*'

dpkg -r pebblenook
installed=""
[[ ! -e /usr/bin/pebblenook ]] || { echo "removal left /usr/bin/pebblenook behind"; exit 1; }
echo "package installed, started from another folder, and removed"
