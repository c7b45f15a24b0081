# OpenAL Soft for the Windows build: version 1.24.3 built from source as openal32.dll, the audio
# library SFML and the game link against. It follows the output device (the events of
# ALC_SOFT_system_events, a live move with ALC_SOFT_reopen_device), which the 1.18.1 DLL in SFML's
# tree cannot.
#
# It comes from OpenAL Soft's public repository, pinned to the release's commit. Without a
# network, FETCHCONTENT_SOURCE_DIR_OPENALSOFT names an unpacked source tree of that commit
# instead (scripts/build-windows.sh unpacks one when it finds it). Nothing of it is kept here.
#
# Sets, for the caller:
#   PEBBLENOOK_OPENAL_HEADERS  the folder holding AL/al.h and AL/alc.h
#   PEBBLENOOK_OPENAL_LIBRARY  the target to link against
#   PEBBLENOOK_OPENAL_DLL      the DLL, shipped beside the executable (a generator expression)
#   PEBBLENOOK_OPENAL_VERSION  its version, for its notice
# and makes the target OpenAL::OpenAL, which SFML's audio module takes instead of looking for
# its bundled import library.

include(FetchContent)
set(PEBBLENOOK_OPENAL_REPOSITORY "https://github.com/kcat/openal-soft.git" CACHE STRING
    "Where the Windows build fetches OpenAL Soft from")
set(PEBBLENOOK_OPENAL_COMMIT "dc7d7054a5b4f3bec1dc23a42fd616a0847af948" CACHE STRING
    "OpenAL Soft's commit for the Windows build: the 1.24.3 release")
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

# The library alone, needing nothing beside it but Windows' own DLLs: no tools, examples or
# tests, and GCC's, the C++ and the thread runtimes linked in.
foreach(part UTILS EXAMPLES TESTS)
    set(ALSOFT_${part} OFF CACHE BOOL "" FORCE)
endforeach()
set(ALSOFT_NO_CONFIG_UTIL ON CACHE BOOL "" FORCE)
foreach(runtime LIBGCC STDCXX WINPTHREAD)
    set(ALSOFT_STATIC_${runtime} ON CACHE BOOL "" FORCE)
endforeach()
# Windows' own backends (WASAPI, DirectSound, WinMM) and the wave writer only: the others would
# find the build machine's Linux headers (PipeWire's, PulseAudio's, JACK's) and fail to compile.
foreach(backend PIPEWIRE PULSEAUDIO JACK PORTAUDIO SDL2 SDL3 OPENSL OBOE COREAUDIO)
    set(ALSOFT_BACKEND_${backend} OFF CACHE BOOL "" FORCE)
endforeach()
# Its install rules stay out of ours (the folder below is excluded), but its target has to be in
# an export set of its own for SFML's, which names it.
set(ALSOFT_INSTALL ON CACHE BOOL "" FORCE)
foreach(part CONFIG HRTF_DATA AMBDEC_PRESETS EXAMPLES UTILS)
    set(ALSOFT_INSTALL_${part} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory("${openal_source}" "${openalsoft_BINARY_DIR}" EXCLUDE_FROM_ALL)

set(PEBBLENOOK_OPENAL_HEADERS "${openal_source}/include")
set(PEBBLENOOK_OPENAL_LIBRARY OpenAL::OpenAL)
set(PEBBLENOOK_OPENAL_DLL "$<TARGET_FILE:OpenAL>")
# SFML's search for OpenAL finds the target above and takes it.
set(OPENAL_LIBRARY OpenAL::OpenAL CACHE STRING "" FORCE)
set(OPENAL_INCLUDE_DIR "${openal_source}/include/AL" CACHE PATH "" FORCE)
