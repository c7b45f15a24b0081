#!/usr/bin/env bash
# The Windows game as Windows sees it: a GUI program (no console window from Explorer) that needs
# nothing beyond Windows' own DLLs and the OpenAL DLL beside it, with the game's icon at every
# size Explorer shows, the project's version in its properties, and a manifest that declares
# per-monitor DPI awareness and Windows 10 and 11; and the OpenAL DLL, OpenAL Soft 1.24.3, that
# needs nothing beyond Windows' own DLLs either.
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
# Windows' own DLLs, and OpenAL Soft's (kept apart for its licence). Shell32 and ole32 find the
# player's roaming application data, where a player's own OpenAL configuration lives.
system_dlls="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll opengl32.dll shell32.dll user32.dll winmm.dll"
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

# The manifest Windows reads (resource type 24, RT_MANIFEST).
wrestool -x --raw --type=24 "$game" > "$scratch/manifest" 2> /dev/null || true
[[ -s "$scratch/manifest" ]] || fail "no manifest"
manifest=$(tr -s ' \n' ' ' < "$scratch/manifest")
grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<< "$manifest" || fail "the manifest does not declare per-monitor v2 DPI awareness"
grep -q '<dpiAware[^>]*>true/pm<' <<< "$manifest" || fail "the manifest lacks per-monitor DPI awareness for Windows before 10 1703"
grep -qi 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' <<< "$manifest" ||
    fail "the manifest does not name Windows 10 and 11 as supported"

dll=$folder/openal32.dll
dll_headers=$(x86_64-w64-mingw32-objdump -p "$dll")
dll_system="avrt.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll winmm.dll"
for needed in $(awk '/DLL Name/ {print tolower($3)}' <<< "$dll_headers"); do
    [[ " $dll_system " == *" $needed "* ]] || fail "openal32.dll needs $needed, which Windows does not have"
done
wrestool -x --raw --type=version "$dll" > "$scratch/dll-version" || fail "openal32.dll has no version"
dll_version=$(strings -el "$scratch/dll-version" | grep -A1 -x FileVersion | tail -1)
[[ "$dll_version" == 1.24.3* ]] || fail "openal32.dll is version '$dll_version', not 1.24.3"

echo "pebblenook.exe: GUI program, DLLs: $(awk '/DLL Name/ {print $3}' <<< "$headers" | xargs);" \
    "icon sizes $sizes; version $version; manifest: per-monitor v2 DPI awareness, Windows 10/11;" \
    "openal32.dll $dll_version, DLLs: $(awk '/DLL Name/ {print $3}' <<< "$dll_headers" | xargs)"
