# OpenAL Soft 1.24.3's source tree, for the builds that ship it (Windows and the portable Linux
# archive): from OpenAL Soft's public repository, pinned to the release's commit, or without a
# network the unpacked tree FETCHCONTENT_SOURCE_DIR_OPENALSOFT names. Sets, for the caller:
#   openal_source              the source tree (openalsoft_BINARY_DIR: where it builds)
#   PEBBLENOOK_OPENAL_VERSION  its version, for its notice

include(FetchContent)
set(PEBBLENOOK_OPENAL_REPOSITORY "https://github.com/kcat/openal-soft.git" CACHE STRING
    "Where the builds that ship OpenAL Soft fetch it from")
set(PEBBLENOOK_OPENAL_COMMIT "dc7d7054a5b4f3bec1dc23a42fd616a0847af948" CACHE STRING
    "OpenAL Soft's commit for the builds that ship it: the 1.24.3 release")
mark_as_advanced(PEBBLENOOK_OPENAL_REPOSITORY PEBBLENOOK_OPENAL_COMMIT)

FetchContent_Declare(OpenALSoft GIT_REPOSITORY "${PEBBLENOOK_OPENAL_REPOSITORY}"
                                GIT_TAG "${PEBBLENOOK_OPENAL_COMMIT}")
FetchContent_GetProperties(OpenALSoft)
if(NOT openalsoft_POPULATED)
    FetchContent_Populate(OpenALSoft)
endif()
set(openal_source "${openalsoft_SOURCE_DIR}")
if(NOT EXISTS "${openal_source}/include/AL/alext.h")
    message(FATAL_ERROR "${openal_source} holds no OpenAL Soft source tree")
endif()
file(STRINGS "${openal_source}/CMakeLists.txt" openal_version_lines
     REGEX "^set\\(LIB_(MAJOR_VERSION|MINOR_VERSION|REVISION) ")
string(REGEX REPLACE "[^0-9;]" "" openal_version "${openal_version_lines}")
string(REPLACE ";" "." PEBBLENOOK_OPENAL_VERSION "${openal_version}")
if(NOT PEBBLENOOK_OPENAL_VERSION STREQUAL "1.24.3")
    message(FATAL_ERROR "${openal_source} is not OpenAL Soft 1.24.3: ${PEBBLENOOK_OPENAL_VERSION}")
endif()
