#!/usr/bin/env bash
# Starts the game of the current folder as a program of another system, the root filesystem ROOT
# (chroot): that system's dynamic loader and libraries, and nothing of this one's. The scratch
# folder SCRATCH (which holds the game's folder, its audio settings and recordings) shows at the
# same path inside; the game is started by its full path from the folder FROM (a path inside),
# and with --read-only its folder cannot be written to, by root either. Everything is mounted in
# a namespace of the game's own, gone with it; the process stays the game's.
#
# Usage (needs root): in_root.sh ROOT SCRATCH FROM [--read-only] [-- game arguments]
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
    exec unshare --mount --propagation private -- "$0" --inside "$PWD" "$@"
fi
shift
game=$1 root=$2 scratch=$3 from=$4
shift 4
read_only=no
if [[ "${1:-}" == --read-only ]]; then
    read_only=yes
    shift
fi
[[ "${1:-}" == -- ]] && shift
# The root's own /tmp stays as it was: the scratch folder shows on a fresh one.
mount -t tmpfs tmpfs "$root/tmp"
mkdir -p "$root$scratch"
mount --rbind "$scratch" "$root$scratch"
if [[ $read_only == yes ]]; then
    mount --bind "$root$game" "$root$game"
    mount -o remount,bind,ro "$root$game"
fi
mount -t proc proc "$root/proc"
exec chroot "$root" /usr/bin/env -C "$from" "$game/pebblenook" "$@"
