# SFML for the Windows build: version 2.6.2 built from source as static libraries, with the
# prebuilt MinGW libraries it carries (FreeType, Ogg, Vorbis, FLAC), linked against OpenAL Soft
# built from source (cmake/PebblenookOpenALWindows.cmake).
#
# It comes from SFML's public repository, pinned to the release's commit. Without a network,
# FETCHCONTENT_SOURCE_DIR_SFML names an unpacked source tree of that commit instead
# (scripts/build-windows.sh unpacks one when it finds it). Nothing of SFML is kept in this
# repository.
#
# Sets, for the caller, those of cmake/PebblenookOpenALWindows.cmake and
#   PEBBLENOOK_SFML_LICENCE    SFML's licence text (it lists its bundled libraries' licences too)

include(FetchContent)
include("${CMAKE_CURRENT_LIST_DIR}/PebblenookOpenALWindows.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/PebblenookSfmlSource.cmake")

set(PEBBLENOOK_SFML_LICENCE "${sfml_SOURCE_DIR}/license.md")

# Static SFML and static C, C++ and thread runtimes: every program of the build needs only
# openal32.dll beside it. (After OpenAL Soft's folder, whose DLL links its runtimes in its own way.)
add_link_options(-static -static-libgcc -static-libstdc++)
set(BUILD_SHARED_LIBS OFF)
set(SFML_USE_STATIC_STD_LIBS ON CACHE BOOL "" FORCE)
set(SFML_BUILD_NETWORK OFF CACHE BOOL "" FORCE)
set(SFML_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(SFML_BUILD_DOC OFF CACHE BOOL "" FORCE)
set(SFML_INSTALL_PKGCONFIG_FILES OFF CACHE BOOL "" FORCE)
add_subdirectory("${sfml_SOURCE_DIR}" "${sfml_BINARY_DIR}" EXCLUDE_FROM_ALL)
