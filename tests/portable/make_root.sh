#!/usr/bin/env bash
# Makes a clean Debian root filesystem for the portable archive's tests (needs root): a minimal
# base of RELEASE (bookworm, trixie) with only what a desktop brings for the game, Mesa's OpenGL
# and the X client libraries, and nothing the archive must bring itself.
set -euo pipefail
release=$1
root=$2
# A root finished earlier is kept: making one takes minutes.
[[ -f "$root/.pebblenook-ready" ]] && exit 0
if [[ $(id -u) -ne 0 ]]; then
    echo "making a root filesystem with debootstrap needs root" >&2
    exit 1
fi
# The Debian archive apt is set up with here serves every release.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(ORIGIN)' 'Created-By: Packages' |
    awk '$2 == "bookworm" && $3 == "Debian" { print $1; exit }')
[[ -n "$mirror" ]] || { echo "no Debian archive in apt's sources" >&2; exit 1; }

# A run cut short inside debootstrap can leave its /proc or /sys mounted in the root.
findmnt -rno TARGET | awk -v root="$root/" 'index($0, root) == 1' | sort -r |
    while read -r mounted; do
        umount -l "$mounted"
    done
rm -rf "$root"
mkdir -p "$(dirname "$root")"
debootstrap --variant=minbase "$release" "$root" "$mirror" > "$root.log" 2>&1 || {
    tail -n 30 "$root.log" >&2
    echo "debootstrap of $release from $mirror failed (log: $root.log)" >&2
    exit 1
}
# Mesa's OpenGL (software rendering) and the X client libraries: no X server, whose fonts would
# bring FreeType, and no sound server, whose client library brings the codecs. The game's own X
# server runs outside, reached through its abstract socket.
packages=(libgl1 libglx-mesa0 libgl1-mesa-dri libx11-6 libxrandr2 libxcursor1 libxi6)
chroot "$root" apt-get update -q >> "$root.log" 2>&1
DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends \
    "${packages[@]}" >> "$root.log" 2>&1 || {
    tail -n 30 "$root.log" >&2
    echo "installing ${packages[*]} in the $release root failed (log: $root.log)" >&2
    exit 1
}
chroot "$root" apt-get clean
# What the archive brings must not be there, or a test of a missing one would pass unseen.
brought=$(chroot "$root" sh -c 'ls /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu 2> /dev/null' |
    grep -E '^lib(sfml|openal|freetype|png16|brotli|ogg|vorbis|FLAC)[.-]' || true)
if [[ -n "$brought" ]]; then
    echo "the $release root already holds libraries the archive brings: $brought" >&2
    exit 1
fi
touch "$root/.pebblenook-ready"
echo "$release root ready: $root ($(du -sh "$root" | cut -f1))"
