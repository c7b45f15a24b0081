# Sourced by the builds that build SFML 2.6.2 and OpenAL Soft 1.24.3 from source (Windows, the
# portable Linux archive): finds each source archive, unpacks it once into the build folder and
# names it to the configure. Needs `dir` (the build folder); fills `sources` with the -D arguments.
#
# The archives are the ones SFML_ARCHIVE and OPENAL_ARCHIVE name, or the vendor copies in
# shared/vendor/ beside this clone or beside the repository it was cloned from; without them the
# configure fetches both from their public repositories.

origin=$(git remote get-url origin 2> /dev/null || true)
# The first of: the named archive, the one beside this clone, the one beside its origin.
vendored() {
    local named=$1 file=shared/vendor/$2 candidate
    for candidate in "$named" "../$file" "${origin:+$origin/../$file}"; do
        if [[ -n "$candidate" && -f "$candidate" ]]; then
            echo "$candidate"
            return
        fi
    done
}

# Each source found is unpacked once, and named to the configure in place of the download.
sources=()
unpack() {
    local name=$1 archive=$2 folder=$dir/$3
    [[ -n "$archive" ]] || return 0
    if [[ ! -f "$folder/CMakeLists.txt" ]]; then
        echo "$name's source from $archive"
        mkdir -p "$folder"
        tar -xzf "$archive" -C "$folder" --strip-components=1
    fi
    sources+=(-DFETCHCONTENT_SOURCE_DIR_${name^^}="$PWD/$folder")
}
unpack SFML "$(vendored "${SFML_ARCHIVE:-}" SFML-2.6.2-source-mingw64.tar.gz)" sfml-source
unpack OpenALSoft "$(vendored "${OPENAL_ARCHIVE:-}" openal-soft-1.24.3.tar.gz)" openal-source
