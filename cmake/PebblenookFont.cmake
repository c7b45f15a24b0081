# Fetches the game's font at configure time and caches it in the build tree.
#
# The font is Prompt Regular (SIL OFL 1.1), taken from a pinned npm package. A re-configure finds
# it in the cache and downloads nothing. Without npm or the registry we fall back to DejaVu Sans
# from Debian's fonts-dejavu-core, and say so.
#
# Sets, for the caller:
#   PEBBLENOOK_FONT_FILE     the TrueType file to install as assets/Prompt-Regular.ttf
#   PEBBLENOOK_FONT_LICENCE  the licence text to install beside it
#   PEBBLENOOK_FONT_LICENCE_NAME  the name it gets in assets/

set(PEBBLENOOK_FONT_PACKAGE "@expo-google-fonts/prompt" CACHE STRING "npm package holding the font")
set(PEBBLENOOK_FONT_VERSION "0.4.1" CACHE STRING "Pinned version of the font package")
set(PEBBLENOOK_FONT_TIMEOUT 180 CACHE STRING "Seconds allowed for downloading the font package")
mark_as_advanced(PEBBLENOOK_FONT_PACKAGE PEBBLENOOK_FONT_VERSION PEBBLENOOK_FONT_TIMEOUT)

# The checksum of Prompt_400Regular.ttf in version 0.4.1: a changed file is not our font.
set(pebblenook_font_sha256 "af61baae845e12945e146e6144bcb02e47f91bffa229b65c332f576ba5b2bc74")

set(pebblenook_font_cache "${CMAKE_BINARY_DIR}/font-cache/prompt-${PEBBLENOOK_FONT_VERSION}")
set(pebblenook_font_ttf "${pebblenook_font_cache}/package/400Regular/Prompt_400Regular.ttf")
set(pebblenook_font_ofl "${pebblenook_font_cache}/package/LICENSE_FONT")

function(pebblenook_fetch_font)
    find_program(PEBBLENOOK_NPM npm)
    if(NOT PEBBLENOOK_NPM)
        set(pebblenook_font_error "npm was not found" PARENT_SCOPE)
        return()
    endif()

    file(REMOVE_RECURSE "${pebblenook_font_cache}")
    file(MAKE_DIRECTORY "${pebblenook_font_cache}/npm")
    message(STATUS "Fetching ${PEBBLENOOK_FONT_PACKAGE}@${PEBBLENOOK_FONT_VERSION} from npm")
    # npm's own cache stays inside the build tree too, and a dead registry fails fast.
    execute_process(
        COMMAND "${PEBBLENOOK_NPM}" pack "${PEBBLENOOK_FONT_PACKAGE}@${PEBBLENOOK_FONT_VERSION}"
                --cache "${pebblenook_font_cache}/npm" --fetch-retries=1 --fetch-timeout=60000
                --no-audit --no-fund --loglevel=error
        WORKING_DIRECTORY "${pebblenook_font_cache}"
        TIMEOUT ${PEBBLENOOK_FONT_TIMEOUT}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE tarball
        ERROR_VARIABLE npmErrors
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR tarball STREQUAL "")
        string(STRIP "${npmErrors}" npmErrors)
        set(pebblenook_font_error "npm pack failed (${result}): ${npmErrors}" PARENT_SCOPE)
        return()
    endif()

    # npm prints the tarball's name last.
    string(REGEX REPLACE ".*\n" "" tarball "${tarball}")
    # Only the regular weight and the font's licence are kept.
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E tar xzf "${tarball}" package/400Regular/Prompt_400Regular.ttf
                package/LICENSE_FONT
        WORKING_DIRECTORY "${pebblenook_font_cache}"
        RESULT_VARIABLE result)
    file(REMOVE_RECURSE "${pebblenook_font_cache}/npm" "${pebblenook_font_cache}/${tarball}")
    if(NOT result EQUAL 0 OR NOT EXISTS "${pebblenook_font_ttf}")
        set(pebblenook_font_error "${tarball} did not hold 400Regular/Prompt_400Regular.ttf"
            PARENT_SCOPE)
        return()
    endif()

    file(SHA256 "${pebblenook_font_ttf}" hash)
    if(NOT hash STREQUAL pebblenook_font_sha256)
        file(REMOVE_RECURSE "${pebblenook_font_cache}/package")
        set(pebblenook_font_error "Prompt_400Regular.ttf has an unexpected checksum ${hash}"
            PARENT_SCOPE)
        return()
    endif()
    set(pebblenook_font_error "" PARENT_SCOPE)
endfunction()

set(pebblenook_font_error "")
if(NOT EXISTS "${pebblenook_font_ttf}" OR NOT EXISTS "${pebblenook_font_ofl}")
    pebblenook_fetch_font()
endif()

if(EXISTS "${pebblenook_font_ttf}" AND EXISTS "${pebblenook_font_ofl}")
    set(PEBBLENOOK_FONT_FILE "${pebblenook_font_ttf}")
    set(PEBBLENOOK_FONT_LICENCE "${pebblenook_font_ofl}")
    set(PEBBLENOOK_FONT_LICENCE_NAME "Prompt-OFL.txt")
else()
    set(dejavu_ttf "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    set(dejavu_licence "/usr/share/doc/fonts-dejavu-core/copyright")
    if(NOT EXISTS "${dejavu_ttf}" OR NOT EXISTS "${dejavu_licence}")
        message(FATAL_ERROR
            "No font for the game: ${pebblenook_font_error}, and the fallback ${dejavu_ttf} is "
            "missing too (apt-get install fonts-dejavu-core).")
    endif()
    message(WARNING
        "Could not fetch the Prompt font (${pebblenook_font_error}). The game will show DejaVu "
        "Sans from fonts-dejavu-core instead, installed as assets/Prompt-Regular.ttf. Re-run "
        "cmake with the npm registry reachable to get Prompt.")
    set(PEBBLENOOK_FONT_FILE "${dejavu_ttf}")
    set(PEBBLENOOK_FONT_LICENCE "${dejavu_licence}")
    set(PEBBLENOOK_FONT_LICENCE_NAME "DejaVuSans-LICENSE.txt")
endif()
