# The portable Linux build's runtime folder (build-portable/game) and archive. `cpack` in this tree
# makes pebblenook-<version>-linux-x86_64.tar.gz: one folder that plays from wherever it is
# unpacked, the game beside lib/ (every library it needs beyond glibc, the X11 client libraries
# and libGL, found through the executable's RUNPATH $ORIGIN/lib), assets/, sounds/, shaders/, the
# licences, a README for players and install.sh, which adds it to the player's own menu. The
# pictures, sounds and icons are made by this machine's Linux tree (PEBBLENOOK_HOST_BUILD_DIR),
# exactly as for the other builds.

set(PEBBLENOOK_HOST_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The Linux build tree whose generated assets and icons the portable build ships")
set(host_runtime "${PEBBLENOOK_HOST_BUILD_DIR}/game")
set(host_icons "${PEBBLENOOK_HOST_BUILD_DIR}/packaging/icons")
set(icon_sizes 64 128 256)
foreach(input "${host_runtime}/assets/player1.png" "${host_runtime}/sounds/theme.ogg"
              "${host_icons}/256x256/pebblenook.png")
    if(NOT EXISTS "${input}")
        message(FATAL_ERROR "${input} is missing: build the Linux tree's data and icons first "
                            "(BUILD_TARGET=desktop_icon scripts/build.sh), or use "
                            "scripts/build-portable.sh, which does")
    endif()
endforeach()
# The generated data, copied whole each build: a few megabytes.
add_custom_target(game_assets ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${host_runtime}/assets"
            "${PEBBLENOOK_RUNTIME_DIR}/assets"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${host_runtime}/sounds"
            "${PEBBLENOOK_RUNTIME_DIR}/sounds"
    COMMENT "Copying the generated pictures, sounds and font from ${host_runtime}")
add_dependencies(pebblenook game_assets)

# The C++ and GCC runtimes linked in: a newer system's own libstdc++, which its OpenGL driver
# loads, never meets an older one of ours. Linked as Debian links its programs.
target_link_options(pebblenook PRIVATE -static-libstdc++ -static-libgcc LINKER:-z,relro
                    LINKER:-z,now)
set_target_properties(pebblenook PROPERTIES INSTALL_RPATH "$ORIGIN/lib")

# The licences' index: what is in the folder and under which licence. The bundled libraries' part
# is written when they are copied in, from the Debian packages they come from.
file(GLOB font_licence RELATIVE "${host_runtime}/assets" "${host_runtime}/assets/*.txt")
set(PEBBLENOOK_FONT_LICENCE_NAME "${font_licence}")
set(licences "${CMAKE_BINARY_DIR}/licences")
configure_file("${CMAKE_SOURCE_DIR}/packaging/linux/licences.txt.in" "${licences}/README.txt.in"
               @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/linux/README.txt.in" "${CMAKE_BINARY_DIR}/README.txt"
               @ONLY)
file(READ /usr/share/common-licenses/LGPL-2 lgpl)
file(WRITE "${licences}/OpenAL-Soft.txt"
     "OpenAL Soft ${PEBBLENOOK_OPENAL_VERSION} (lib/libopenal.so.1)\n"
     "Source: https://github.com/kcat/openal-soft, tag ${PEBBLENOOK_OPENAL_VERSION}, commit "
     "${PEBBLENOOK_OPENAL_COMMIT}\n\n"
     "${lgpl}")
configure_file("${CMAKE_SOURCE_DIR}/LICENSE" "${licences}/Pebblenook.txt" COPYONLY)
configure_file("${PEBBLENOOK_SFML_LICENCE}" "${licences}/SFML.txt" COPYONLY)

# Installing and packaging: the game and its libraries, the data, the licences, and what
# install.sh puts in the player's menu (share/: the desktop entry and the icons).
install(TARGETS pebblenook RUNTIME DESTINATION .)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
install(FILES "${CMAKE_BINARY_DIR}/README.txt" DESTINATION .)
install(PROGRAMS "${CMAKE_SOURCE_DIR}/packaging/linux/install.sh" DESTINATION .)
install(DIRECTORY "${PEBBLENOOK_RUNTIME_DIR}/assets" "${PEBBLENOOK_RUNTIME_DIR}/sounds"
                  "${PEBBLENOOK_RUNTIME_DIR}/shaders"
        DESTINATION .
        FILES_MATCHING PATTERN "*.png" PATTERN "*.ogg" PATTERN "*.ttf" PATTERN "*.txt"
                       PATTERN "*.frag" PATTERN "*.partial*" EXCLUDE)
install(DIRECTORY "${licences}/" DESTINATION licences PATTERN "README.txt.in" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/pebblenook.desktop" DESTINATION share)
foreach(size IN LISTS icon_sizes)
    install(FILES "${host_icons}/${size}x${size}/pebblenook.png"
            DESTINATION "share/icons/${size}x${size}")
endforeach()
find_program(PEBBLENOOK_PATCHELF patchelf REQUIRED)
mark_as_advanced(PEBBLENOOK_PATCHELF)
install(CODE "
    set(bundle_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(bundle_openal \"$<TARGET_FILE:OpenAL>\")
    set(bundle_openal_name \"$<TARGET_SONAME_FILE_NAME:OpenAL>\")
    set(bundle_patchelf \"${PEBBLENOOK_PATCHELF}\")
    set(bundle_strip \"${CMAKE_STRIP}\")
    set(bundle_licences \"${licences}/README.txt.in\")
    include(\"${CMAKE_SOURCE_DIR}/packaging/linux/BundleLibraries.cmake\")")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME pebblenook)
set(CPACK_PACKAGE_VENDOR "The Pebblenook developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pebblenook, an arcade game of aim and restraint")
set(CPACK_PACKAGE_FILE_NAME "pebblenook-${PROJECT_VERSION}-linux-x86_64")
set(CPACK_STRIP_FILES ON)
# One package of everything installed: SFML's and OpenAL Soft's own rules (headers, libraries)
# stay out of the install, which leaves only empty components of their names behind.
set(CPACK_MONOLITHIC_INSTALL ON)
include(CPack)
