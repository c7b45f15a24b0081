# SFML for the Windows build: version 2.6.2 built from source as static libraries, with the
# prebuilt MinGW libraries it carries (FreeType, Ogg, Vorbis, FLAC, OpenAL's import library).
#
# It comes from SFML's public repository, pinned to the release's commit. Without a network,
# FETCHCONTENT_SOURCE_DIR_SFML names an unpacked source tree of that commit instead
# (scripts/build-windows.sh unpacks one when it finds it). Nothing of SFML is kept in this
# repository.
#
# Sets, for the caller:
#   PEBBLENOOK_OPENAL_HEADERS  the folder holding AL/al.h and AL/alc.h
#   PEBBLENOOK_OPENAL_LIBRARY  OpenAL's import library
#   PEBBLENOOK_OPENAL_DLL      OpenAL Soft's DLL, shipped beside the executable
#   PEBBLENOOK_SFML_LICENCE    SFML's licence text (it lists its bundled libraries' licences too)

include(FetchContent)
set(PEBBLENOOK_SFML_REPOSITORY "https://github.com/SFML/SFML.git" CACHE STRING
    "Where the Windows build fetches SFML from")
set(PEBBLENOOK_SFML_COMMIT "5383d2b3948f805af55c9f8a4587ac72ec5981d1" CACHE STRING
    "SFML's commit for the Windows build: the 2.6.2 release")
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

set(extlibs "${sfml_SOURCE_DIR}/extlibs")
set(PEBBLENOOK_OPENAL_HEADERS "${extlibs}/headers")
set(PEBBLENOOK_OPENAL_LIBRARY "${extlibs}/libs-mingw/x64/libopenal32.a")
set(PEBBLENOOK_OPENAL_DLL "${extlibs}/bin/x64/openal32.dll")
set(PEBBLENOOK_SFML_LICENCE "${sfml_SOURCE_DIR}/license.md")

# Static SFML and static C, C++ and thread runtimes: every program of the build needs only
# openal32.dll beside it.
add_link_options(-static -static-libgcc -static-libstdc++)
set(BUILD_SHARED_LIBS OFF)
set(SFML_USE_STATIC_STD_LIBS ON CACHE BOOL "" FORCE)
set(SFML_BUILD_NETWORK OFF CACHE BOOL "" FORCE)
set(SFML_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(SFML_BUILD_DOC OFF CACHE BOOL "" FORCE)
set(SFML_INSTALL_PKGCONFIG_FILES OFF CACHE BOOL "" FORCE)
# CMake's FindOpenAL does not find the MinGW import library by itself.
set(OPENAL_LIBRARY "${PEBBLENOOK_OPENAL_LIBRARY}" CACHE FILEPATH "" FORCE)
set(OPENAL_INCLUDE_DIR "${extlibs}/headers/AL" CACHE PATH "" FORCE)
add_subdirectory("${sfml_SOURCE_DIR}" "${sfml_BINARY_DIR}" EXCLUDE_FROM_ALL)
