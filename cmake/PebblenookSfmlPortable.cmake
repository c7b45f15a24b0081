# SFML for the portable Linux build (scripts/build-portable.sh): version 2.6.2 built from source
# as static libraries, linked against OpenAL Soft built from source
# (cmake/PebblenookOpenALPortable.cmake) and against Debian 12's FreeType, Vorbis, FLAC, udev and
# X11; the archive bundles those that are no part of a desktop's base
# (cmake/PebblenookPortable.cmake).
#
# The same pinned source as the Windows build (cmake/PebblenookSfmlSource.cmake); without a
# network scripts/build-portable.sh unpacks the vendor copy when it finds one. Nothing of SFML is
# kept here.
#
# Sets, for the caller, those of cmake/PebblenookOpenALPortable.cmake and
#   PEBBLENOOK_SFML_LICENCE    SFML's licence text
#   PEBBLENOOK_SFML_VERSION    its version

include("${CMAKE_CURRENT_LIST_DIR}/PebblenookOpenALPortable.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/PebblenookSfmlSource.cmake")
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
