# SFML for the portable Linux build (scripts/build-portable.sh): version 2.6.2 built from source
# as static libraries, linked against OpenAL Soft built from source
# (cmake/PebblenookOpenALPortable.cmake) and against Debian 12's FreeType, Vorbis, FLAC, udev and
# X11; the archive bundles those that are no part of a desktop's base
# (cmake/PebblenookPortable.cmake).
#
# The same pinned source as the Windows build: SFML's public repository at the release's commit,
# or, without a network, the unpacked tree FETCHCONTENT_SOURCE_DIR_SFML names
# (scripts/build-portable.sh unpacks one when it finds it). Nothing of SFML is kept here.
#
# Sets, for the caller, those of cmake/PebblenookOpenALPortable.cmake and
#   PEBBLENOOK_SFML_LICENCE    SFML's licence text
#   PEBBLENOOK_SFML_VERSION    its version

include(FetchContent)
include("${CMAKE_CURRENT_LIST_DIR}/PebblenookOpenALPortable.cmake")
set(PEBBLENOOK_SFML_REPOSITORY "https://github.com/SFML/SFML.git" CACHE STRING
    "Where the portable build fetches SFML from")
set(PEBBLENOOK_SFML_COMMIT "5383d2b3948f805af55c9f8a4587ac72ec5981d1" CACHE STRING
    "SFML's commit for the portable build: the 2.6.2 release")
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
set(PEBBLENOOK_SFML_VERSION 2.6.2)
set(PEBBLENOOK_SFML_LICENCE "${sfml_SOURCE_DIR}/license.md")

# libGL.so.1, on every system with OpenGL, rather than GLVND's libOpenGL.so.0, which many lack;
# SFML asks for the same.
set(OpenGL_GL_PREFERENCE LEGACY)
set(BUILD_SHARED_LIBS OFF)
set(SFML_BUILD_NETWORK OFF CACHE BOOL "" FORCE)
set(SFML_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(SFML_BUILD_DOC OFF CACHE BOOL "" FORCE)
set(SFML_INSTALL_PKGCONFIG_FILES OFF CACHE BOOL "" FORCE)
add_subdirectory("${sfml_SOURCE_DIR}" "${sfml_BINARY_DIR}" EXCLUDE_FROM_ALL)

find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS GLX)
find_package(Threads REQUIRED)
