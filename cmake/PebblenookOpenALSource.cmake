# OpenAL Soft 1.24.3's source tree, for the builds that ship it (Windows and the portable Linux
# archive): from OpenAL Soft's public repository, pinned to the release's commit, or without a
# network the unpacked tree FETCHCONTENT_SOURCE_DIR_OPENALSOFT names. Sets, for the caller:
#   openal_source              the source tree (openalsoft_BINARY_DIR: where it builds)
#   PEBBLENOOK_OPENAL_VERSION  its version, for its notice
# and pebblenook_add_openal(), which adds the library to the build.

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

# OpenAL Soft's library alone, needing no runtime of the compiler beside it: no tools, examples or
# tests, the RUNTIMES named (LIBGCC, STDCXX, WINPTHREAD) linked in, the BACKENDS named built and
# the OTHER_BACKENDS left out.
function(pebblenook_add_openal)
    cmake_parse_arguments(PARSE_ARGV 0 add "" "" "RUNTIMES;BACKENDS;OTHER_BACKENDS")
    foreach(part UTILS EXAMPLES TESTS)
        set(ALSOFT_${part} OFF CACHE BOOL "" FORCE)
    endforeach()
    set(ALSOFT_NO_CONFIG_UTIL ON CACHE BOOL "" FORCE)
    foreach(runtime IN LISTS add_RUNTIMES)
        set(ALSOFT_STATIC_${runtime} ON CACHE BOOL "" FORCE)
    endforeach()
    foreach(backend IN LISTS add_BACKENDS)
        set(ALSOFT_BACKEND_${backend} ON CACHE BOOL "" FORCE)
        set(ALSOFT_REQUIRE_${backend} ON CACHE BOOL "" FORCE)
    endforeach()
    foreach(backend IN LISTS add_OTHER_BACKENDS)
        set(ALSOFT_BACKEND_${backend} OFF CACHE BOOL "" FORCE)
    endforeach()
    # Its install rules stay out of ours (the folder below is excluded), but its target has to be
    # in an export set of its own for SFML's, which names it.
    set(ALSOFT_INSTALL ON CACHE BOOL "" FORCE)
    foreach(part CONFIG HRTF_DATA AMBDEC_PRESETS EXAMPLES UTILS)
        set(ALSOFT_INSTALL_${part} OFF CACHE BOOL "" FORCE)
    endforeach()
    add_subdirectory("${openal_source}" "${openalsoft_BINARY_DIR}" EXCLUDE_FROM_ALL)
endfunction()
