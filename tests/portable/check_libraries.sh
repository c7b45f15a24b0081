#!/usr/bin/env bash
# The portable archive's libraries, as the clean system ROOT sees them (needs root: chroot): ldd on
# the game and on each library in lib/ resolves every library, each to a file of the archive or to
# one of the system libraries the README for players names (glibc, the X11 client libraries and
# what they use, libGL); and nothing asks for a newer glibc than Debian 12's.
#
# Usage: check_libraries.sh ARCHIVE ROOT
set -euo pipefail
archive=$1
root=$2
newest_glibc=2.36 # Debian 12's

[[ -f "$archive" ]] || {
    echo "FAIL: no archive $archive (scripts/build-portable.sh makes it)"
    exit 1
}
inside=$(mktemp -d "$root/tmp/pebblenook-libraries-XXXXXX")
trap 'rm -rf "$inside"' EXIT
tar -xzf "$archive" -C "$inside"
folder=$(echo "$inside"/pebblenook-*)
seen=${folder#"$root"} # the folder's path inside the root

system='^(linux-vdso\.so\.1|ld-linux-x86-64\.so\.2|lib(c|m|dl|pthread|rt)\.so\.[0-9]+'
system+='|lib(X11|xcb|Xau|Xdmcp|Xext|Xrandr|Xrender|Xcursor|Xfixes|bsd|md)\.so\.[0-9]+'
system+='|lib(GL|GLX|GLdispatch)\.so\.[0-9]+)$'
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

objects=(pebblenook)
for library in "$folder"/lib/*; do
    objects+=("lib/${library##*/}")
done
[[ ${#objects[@]} -gt 1 ]] || fail "lib/ holds no library"
for object in "${objects[@]}"; do
    echo "ldd $object:"
    listing=$(chroot "$root" ldd "$seen/$object" 2>&1) || fail "ldd failed on $object: $listing"
    while read -r name arrow path _; do
        [[ -n "$name" ]] || continue
        echo "    $name $arrow $path"
        if [[ "$arrow $path" == "=> not" ]]; then
            fail "$object: $name is not found"
        elif [[ "$arrow" == "=>" && "$path" == "$seen/"* ]]; then
            continue # from the archive
        elif [[ ! "${name##*/}" =~ $system ]]; then
            fail "$object: $name comes from the system ($path), which the archive should bring"
        elif [[ "$arrow" == "=>" && "$path" != /* ]]; then
            fail "$object: $name resolves to nothing ($arrow $path)"
        fi
    done <<< "$listing"
    # The newest glibc symbol version it asks for.
    newest=$(objdump -T "$folder/$object" | grep -o 'GLIBC_2\.[0-9]*' | sort -t. -k2 -n -u |
        tail -n 1)
    if [[ -n "$newest" ]] && (( ${newest#GLIBC_2.} > ${newest_glibc#2.} )); then
        fail "$object asks for $newest, newer than Debian 12's glibc $newest_glibc"
    fi
done
release=$(. "$root/etc/os-release" && echo "$PRETTY_NAME")
if (( failures > 0 )); then
    echo "$failures failures in $release"
    exit 1
fi
echo "${#objects[@]} objects resolve in $release, nothing outside the archive but the system's own"
