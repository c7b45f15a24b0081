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

# No console window when started from Explorer; the icon, version and manifest (DPI awareness,
# the Windows versions it is made for) come from the resource.
set(PEBBLENOOK_WINDOWS_MANIFEST "${CMAKE_BINARY_DIR}/pebblenook.manifest")
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/pebblenook.manifest.in"
               "${PEBBLENOOK_WINDOWS_MANIFEST}" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/pebblenook.rc.in"
               "${CMAKE_BINARY_DIR}/pebblenook.rc" @ONLY)
enable_language(RC)
target_sources(pebblenook PRIVATE "${CMAKE_BINARY_DIR}/pebblenook.rc")
set_property(SOURCE "${CMAKE_BINARY_DIR}/pebblenook.rc" APPEND PROPERTY OBJECT_DEPENDS
             "${PEBBLENOOK_WINDOWS_ICON}" "${PEBBLENOOK_WINDOWS_MANIFEST}")
set_target_properties(pebblenook PROPERTIES WIN32_EXECUTABLE ON)

# OpenAL Soft (LGPL) stays a DLL of its own beside the game, as its licence asks.
add_custom_command(
    OUTPUT "${PEBBLENOOK_RUNTIME_DIR}/openal32.dll"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PEBBLENOOK_OPENAL_DLL}"
            "${PEBBLENOOK_RUNTIME_DIR}/openal32.dll"
    DEPENDS OpenAL "${PEBBLENOOK_OPENAL_DLL}"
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

# The licences of everything in the folder, in licences/: the game's, SFML's, OpenAL Soft's
# (with where its source is published) and those of the libraries built in with SFML. Their texts
# come from Debian's copyright files for the same libraries, on this machine.
set(PEBBLENOOK_SFML_VERSION 2.6.2)
file(GLOB font_licence RELATIVE "${host_runtime}/assets" "${host_runtime}/assets/*.txt")
set(PEBBLENOOK_FONT_LICENCE_NAME "${font_licence}")
set(licences "${CMAKE_BINARY_DIR}/licences")
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/licences.txt.in" "${licences}/README.txt"
               @ONLY NEWLINE_STYLE CRLF)
file(READ /usr/share/common-licenses/LGPL-2 lgpl)
file(WRITE "${licences}/OpenAL-Soft.txt"
     "OpenAL Soft ${PEBBLENOOK_OPENAL_VERSION} (openal32.dll)\n"
     "Source: https://github.com/kcat/openal-soft, tag ${PEBBLENOOK_OPENAL_VERSION}, commit "
     "${PEBBLENOOK_OPENAL_COMMIT}\n\n"
     "${lgpl}")
set(licence_copies
    "${CMAKE_SOURCE_DIR}/LICENSE|Pebblenook.txt"
    "${PEBBLENOOK_SFML_LICENCE}|SFML.txt"
    "/usr/share/doc/libfreetype6/copyright|FreeType.txt"
    "/usr/share/doc/libogg0/copyright|Ogg.txt"
    "/usr/share/doc/libvorbis0a/copyright|Vorbis.txt"
    "/usr/share/doc/libflac12/copyright|FLAC.txt"
    "/usr/share/doc/mingw-w64-x86-64-dev/copyright|MinGW-w64.txt")
foreach(copy IN LISTS licence_copies)
    string(REPLACE "|" ";" copy "${copy}")
    list(GET copy 0 from)
    list(GET copy 1 to)
    if(NOT EXISTS "${from}")
        message(FATAL_ERROR "${from} is missing: the Windows build ships it as licences/${to}")
    endif()
    configure_file("${from}" "${licences}/${to}" COPYONLY)
endforeach()
add_custom_target(licences ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${licences}" "${PEBBLENOOK_RUNTIME_DIR}/licences"
    COMMENT "Copying the licences")
add_dependencies(pebblenook licences)

# Installing and packaging: the runtime folder as it is, with the game's licence on top. `cpack`
# in this tree makes a portable ZIP and a per-user installer (NSIS, from packaging/windows/).
install(TARGETS pebblenook RUNTIME DESTINATION .)
install(FILES "${PEBBLENOOK_RUNTIME_DIR}/openal32.dll" DESTINATION .)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY "${PEBBLENOOK_RUNTIME_DIR}/assets" "${PEBBLENOOK_RUNTIME_DIR}/sounds"
                  "${PEBBLENOOK_RUNTIME_DIR}/shaders" "${PEBBLENOOK_RUNTIME_DIR}/licences"
        DESTINATION .)

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME pebblenook)
set(CPACK_PACKAGE_VENDOR "The Pebblenook developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pebblenook, an arcade game of aim and restraint")
set(CPACK_PACKAGE_FILE_NAME "pebblenook-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pebblenook)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Pebblenook)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# One package of everything installed: SFML's own rules (its headers and libraries, component
# devel) stay out of the install, which leaves only an empty component of that name behind.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_NSIS_PACKAGE_NAME Pebblenook)
set(CPACK_NSIS_DISPLAY_NAME Pebblenook)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# Our own template: per-user, no administrator, one Start-menu shortcut, a clean uninstall.
set(CPACK_PEBBLENOOK_ICON "${PEBBLENOOK_WINDOWS_ICON}")
set(CPACK_PEBBLENOOK_RUNNING_MARKER PebblenookRunning) # the game's mutex: is it running?
# Signed when PEBBLENOOK_SIGN_CERT and PEBBLENOOK_SIGN_KEY are set for cpack: the game in both
# packages, the uninstaller and the setup.
set(CPACK_PEBBLENOOK_SIGN "${CMAKE_SOURCE_DIR}/packaging/windows/sign.sh")
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/SignStaged.cmake.in"
               "${CMAKE_BINARY_DIR}/SignStaged.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_BINARY_DIR}/SignStaged.cmake")
list(APPEND CMAKE_MODULE_PATH "${CMAKE_SOURCE_DIR}/packaging/windows")
# The installer's name says what it is; the ZIP's is the package's.
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/CPackOptions.cmake.in"
               "${CMAKE_BINARY_DIR}/CPackOptions.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackOptions.cmake")
include(CPack)
