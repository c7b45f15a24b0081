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

# Needing nothing beside it but Windows' own DLLs: GCC's, the C++ and the thread runtimes linked
# in. Windows' own backends (WASAPI, DirectSound, WinMM) and the wave writer only: the others would
# find the build machine's Linux headers (PipeWire's, PulseAudio's, JACK's) and fail to compile.
pebblenook_add_openal(RUNTIMES LIBGCC STDCXX WINPTHREAD
                      OTHER_BACKENDS PIPEWIRE PULSEAUDIO JACK PORTAUDIO SDL2 SDL3 OPENSL OBOE
                                     COREAUDIO)

set(PEBBLENOOK_OPENAL_HEADERS "${openal_source}/include")
set(PEBBLENOOK_OPENAL_LIBRARY OpenAL::OpenAL)
set(PEBBLENOOK_OPENAL_DLL "$<TARGET_FILE:OpenAL>")
# SFML's search for OpenAL finds the target above and takes it.
set(OPENAL_LIBRARY OpenAL::OpenAL CACHE STRING "" FORCE)
set(OPENAL_INCLUDE_DIR "${openal_source}/include/AL" CACHE PATH "" FORCE)
