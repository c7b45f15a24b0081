#!/usr/bin/env bash
# Installs the Debian packages Pebblenook needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
    g++ make cmake pkg-config dpkg-dev
    libsfml-dev libopenal-dev libx11-dev libxrandr-dev libxtst-dev libxfixes-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool sox fonts-dejavu-core
    # the click-to-sound benchmark: a sound server of its own with a null sink, its client
    # library and tools, and a busy machine beside the game
    pulseaudio pulseaudio-utils libpulse-dev stress-ng
    # a desktop for the end-to-end tests: a window manager that frames, places and maximises
    openbox
    # a real X server with several monitors of real refresh rates (the dummy video driver), and
    # xrandr to lay them out
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    # the Debian package test: lintian, desktop entry, AppStream metadata, manual page, and the
    # game installed before the test, packed again to be put back after it
    lintian desktop-file-utils appstream man-db groff-base gzip dpkg-repack
    # the Windows build (MinGW-w64 with posix threads, GoogleTest's sources) and Wine to run it
    g++-mingw-w64-x86-64-posix googletest wine wine64
    # the Windows executable's icon and version information, read back by the tests; the
    # Windows installer; signing the Windows packages, and the test's throwaway certificate
    icoutils nsis osslsigncode openssl
    # the portable Linux archive: SFML's libraries to build it against, OpenAL Soft's backends
    # (PipeWire, PulseAudio, ALSA), the libraries' own search path; its tests' clean systems, a
    # PulseAudio server whose default output changes, and the icons' check
    libfreetype-dev libvorbis-dev libflac-dev libogg-dev libudev-dev libxcursor-dev
    libpipewire-0.3-dev libpulse-dev libasound2-dev patchelf
    debootstrap pulseaudio pulseaudio-utils file
)
# The font comes from the npm registry when npm is there; otherwise DejaVu stands in.
command -v npm > /dev/null 2>&1 || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
