# SFML 2.6.2's source tree, for the builds that build it (Windows and the portable Linux archive):
# from SFML's public repository, pinned to the release's commit, or without a network the
# unpacked tree FETCHCONTENT_SOURCE_DIR_SFML names. Sets sfml_SOURCE_DIR and sfml_BINARY_DIR.

include(FetchContent)
set(PEBBLENOOK_SFML_REPOSITORY "https://github.com/SFML/SFML.git" CACHE STRING
    "Where the builds that build SFML fetch it from")
set(PEBBLENOOK_SFML_COMMIT "5383d2b3948f805af55c9f8a4587ac72ec5981d1" CACHE STRING
    "SFML's commit for the builds that build it: the 2.6.2 release")
mark_as_advanced(PEBBLENOOK_SFML_REPOSITORY PEBBLENOOK_SFML_COMMIT)

FetchContent_Declare(SFML GIT_REPOSITORY "${PEBBLENOOK_SFML_REPOSITORY}"
                          GIT_TAG "${PEBBLENOOK_SFML_COMMIT}")
FetchContent_GetProperties(SFML)
if(NOT sfml_POPULATED)
    FetchContent_Populate(SFML)
endif()
if(NOT EXISTS "${sfml_SOURCE_DIR}/include/SFML/Config.hpp")
    message(FATAL_ERROR "${sfml_SOURCE_DIR} holds no SFML source tree")
endif()
file(STRINGS "${sfml_SOURCE_DIR}/CMakeLists.txt" sfml_version_lines
     REGEX "VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
if(NOT sfml_version_lines MATCHES "MAJOR 2.*MINOR 6.*PATCH 2")
    message(FATAL_ERROR "${sfml_SOURCE_DIR} is not SFML 2.6.2: ${sfml_version_lines}")
endif()
