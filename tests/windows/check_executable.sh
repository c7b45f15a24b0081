#!/usr/bin/env bash
# The Windows game as Windows sees it: a GUI program (no console window from Explorer) that needs
# nothing beyond Windows' own DLLs and the OpenAL DLL beside it, with the game's icon at every
# size Explorer shows and the project's version in its properties.
set -euo pipefail
folder=$1
version=$2
game=$folder/pebblenook.exe
fail() {
    echo "FAIL: $*"
    exit 1
}
[[ -f "$game" ]] || fail "no $game; scripts/build-windows.sh makes it"

headers=$(x86_64-w64-mingw32-objdump -p "$game")
grep -q 'Subsystem.*(Windows GUI)' <<< "$headers" || fail "not a GUI program: a console window opens"
# Windows' own DLLs, and OpenAL Soft's (kept apart for its licence).
system_dlls="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll"
for dll in $(awk '/DLL Name/ {print tolower($3)}' <<< "$headers"); do
    if [[ "$dll" == openal32.dll ]]; then
        [[ -f "$folder/openal32.dll" ]] || fail "needs openal32.dll, which is not beside it"
    elif [[ " $system_dlls " != *" $dll "* ]]; then
        fail "needs $dll, which Windows does not have and the folder does not ship"
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wrestool -x --type=group_icon "$game" > "$scratch/icon.ico" || fail "no icon"
sizes=$(icotool -l "$scratch/icon.ico" | sed -E 's/.*--width=([0-9]+).*/\1/' | sort -n | xargs)
[[ "$sizes" == "16 24 32 48 64 128 256" ]] || fail "icon sizes are '$sizes'"
wrestool -x --raw --type=version "$game" > "$scratch/version" || fail "no version information"
strings -el "$scratch/version" > "$scratch/strings"
for expected in ProductName Pebblenook ProductVersion "$version" FileVersion; do
    grep -qx -- "$expected" "$scratch/strings" || fail "the version information lacks '$expected'"
done
echo "pebblenook.exe: GUI program, DLLs: $(awk '/DLL Name/ {print $3}' <<< "$headers" | xargs);" \
    "icon sizes $sizes; version $version"
