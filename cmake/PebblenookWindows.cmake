# The Windows build's executable and runtime folder (build-windows/game): pebblenook.exe, built
# for the GUI subsystem with its icon and version, beside openal32.dll, assets/, sounds/ and
# shaders/. The pictures, sounds and icon are made by this machine's own build of the generator
# (PEBBLENOOK_HOST_BUILD_DIR, the Linux tree), exactly as for Linux.

set(PEBBLENOOK_HOST_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The Linux build tree whose generated assets and icon the Windows build ships")
set(host_runtime "${PEBBLENOOK_HOST_BUILD_DIR}/game")
set(PEBBLENOOK_WINDOWS_ICON "${PEBBLENOOK_HOST_BUILD_DIR}/packaging/icons/pebblenook.ico")
foreach(input "${host_runtime}/assets/player1.png" "${host_runtime}/sounds/theme.ogg"
              "${PEBBLENOOK_WINDOWS_ICON}")
    if(NOT EXISTS "${input}")
        message(FATAL_ERROR "${input} is missing: build the Linux tree's Windows inputs first "
                            "(BUILD_TARGET=windows_inputs scripts/build.sh), or use "
                            "scripts/build-windows.sh, which does")
    endif()
endforeach()

# No console window when started from Explorer; the icon and version come from the resource.
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/pebblenook.rc.in"
               "${CMAKE_BINARY_DIR}/pebblenook.rc" @ONLY)
enable_language(RC)
target_sources(pebblenook PRIVATE "${CMAKE_BINARY_DIR}/pebblenook.rc")
set_property(SOURCE "${CMAKE_BINARY_DIR}/pebblenook.rc" APPEND PROPERTY OBJECT_DEPENDS
             "${PEBBLENOOK_WINDOWS_ICON}")
set_target_properties(pebblenook PROPERTIES WIN32_EXECUTABLE ON)

# OpenAL Soft (LGPL) stays a DLL of its own beside the game, as its licence asks.
add_custom_command(
    OUTPUT "${PEBBLENOOK_RUNTIME_DIR}/openal32.dll"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PEBBLENOOK_OPENAL_DLL}"
            "${PEBBLENOOK_RUNTIME_DIR}/openal32.dll"
    DEPENDS "${PEBBLENOOK_OPENAL_DLL}"
    COMMENT "Copying OpenAL Soft's DLL")
# The generated data, copied whole each build: a few megabytes.
add_custom_target(game_assets ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${host_runtime}/assets"
            "${PEBBLENOOK_RUNTIME_DIR}/assets"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${host_runtime}/sounds"
            "${PEBBLENOOK_RUNTIME_DIR}/sounds"
    DEPENDS "${PEBBLENOOK_RUNTIME_DIR}/openal32.dll"
    COMMENT "Copying the generated pictures, sounds and font from ${host_runtime}")
add_dependencies(pebblenook game_assets)
