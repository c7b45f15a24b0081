# OpenAL Soft for the portable Linux build (scripts/build-portable.sh): version 1.24.3 built from
# source as libopenal.so.1, the audio library SFML and the game link against, a library of its own
# as its licence asks. It follows the output device (ALC_SOFT_system_events, a live move with
# ALC_SOFT_reopen_device), which Debian 12's 1.19.1 cannot, and has the backends of Linux
# desktops: PipeWire, PulseAudio (which PipeWire also serves) and ALSA, each opening its sound
# server's client library at run time, so that none is needed to start.
#
# The same pinned source as the Windows build (cmake/PebblenookOpenALSource.cmake); without a
# network scripts/build-portable.sh unpacks the vendor copy when it finds one. Nothing of it is
# kept here.
#
# Sets, for the caller:
#   PEBBLENOOK_OPENAL_VERSION  its version, for its notice
#   PEBBLENOOK_OPENAL_COMMIT   the commit, for its notice
# and makes the target OpenAL::OpenAL, which SFML's audio module and the game take.

include("${CMAKE_CURRENT_LIST_DIR}/PebblenookOpenALSource.cmake")

# GCC's and the C++ runtimes linked in; the backends of Linux desktops, and none other.
pebblenook_add_openal(RUNTIMES LIBGCC STDCXX BACKENDS PIPEWIRE PULSEAUDIO ALSA
                      OTHER_BACKENDS OSS JACK PORTAUDIO SNDIO SOLARIS SDL2 SDL3)

# SFML's search for OpenAL, and the game's (src/CMakeLists.txt), find the target above.
set(OPENAL_LIBRARY OpenAL::OpenAL CACHE STRING "" FORCE)
set(OPENAL_INCLUDE_DIR "${openal_source}/include/AL" CACHE PATH "" FORCE)
