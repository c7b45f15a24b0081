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

include("${CMAKE_CURRENT_LIST_DIR}/PebblenookOpenALSource.cmake")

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
