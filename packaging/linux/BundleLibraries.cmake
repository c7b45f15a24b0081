# Run when the portable build installs (cpack): copies into lib/, beside the installed game, every
# shared library it needs beyond what a Linux desktop has, each under the name it is asked for by
# and looking beside itself for the others (RUNPATH $ORIGIN); writes the licences' index with the
# Debian package each came from, and that package's copyright file.
#
# Set by the caller: bundle_root (the installation's folder), bundle_openal (OpenAL Soft's library
# as built) and bundle_openal_name (the name it is asked for by), bundle_patchelf, bundle_strip,
# bundle_licences (the index's text, with a line "<bundled libraries>" where they are listed).

# What a desktop has and the archive never brings (the README for players names the same): the
# GNU C library, the X11 client libraries (and what they ask for in turn), and libGL with GLVND's
# parts. The sound server's client library is not asked for: OpenAL Soft opens it itself.
set(system_libraries
    "^ld-linux-x86-64\\.so"
    "^lib(c|m|dl|pthread|rt|resolv|util|mvec)\\.so"
    "^lib(X11|X11-xcb|xcb|Xau|Xdmcp|Xext|Xrandr|Xrender|Xcursor|Xfixes|Xi)\\.so"
    "^lib(GL|GLX|GLdispatch)\\.so")

set(game "${bundle_root}/pebblenook")
set(lib "${bundle_root}/lib")
file(MAKE_DIRECTORY "${lib}" "${bundle_root}/licences")
# OpenAL Soft first, where the game looks for it: the search below then finds this one, not the
# system's.
file(COPY_FILE "${bundle_openal}" "${lib}/${bundle_openal_name}")
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${game}"
    PRE_EXCLUDE_REGEXES ${system_libraries}
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR missing)
if(missing)
    message(FATAL_ERROR "The game needs libraries that are not on this machine: ${missing}")
endif()

# The Debian package a library's file came from: dpkg knows it by the path it installed, under
# /lib or /usr/lib.
function(owning_package path result)
    string(REGEX REPLACE "^/usr/lib/" "/lib/" short "${path}")
    string(REGEX REPLACE "^/lib/" "/usr/lib/" long "${short}")
    foreach(candidate "${path}" "${short}" "${long}")
        execute_process(COMMAND dpkg-query --search "${candidate}" OUTPUT_VARIABLE owner
                        ERROR_QUIET RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(status EQUAL 0)
            string(REGEX REPLACE ":.*" "" owner "${owner}")
            set(${result} "${owner}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} "" PARENT_SCOPE)
endfunction()

set(listed "")
list(SORT found)
foreach(library IN LISTS found)
    get_filename_component(name "${library}" NAME)
    file(REAL_PATH "${library}" real)
    if(NOT real STREQUAL "${lib}/${name}")
        file(COPY_FILE "${real}" "${lib}/${name}")
    endif()
    file(CHMOD "${lib}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    # Ours is stripped before its search path is set (Debian's come stripped).
    set(ours FALSE)
    if(name STREQUAL bundle_openal_name)
        set(ours TRUE)
    endif()
    if(ours AND CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND "${bundle_strip}" --strip-unneeded "${lib}/${name}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    execute_process(COMMAND "${bundle_patchelf}" --set-rpath "$ORIGIN" "${lib}/${name}"
                    COMMAND_ERROR_IS_FATAL ANY)
    if(ours)
        continue() # built here: its licence and source are named in the index itself
    endif()
    owning_package("${real}" package)
    if(package STREQUAL "")
        message(FATAL_ERROR "${real} (for lib/${name}) comes from no Debian package: its licence "
                            "is unknown")
    endif()
    execute_process(COMMAND dpkg-query --show
                            "--showformat=\${Version} \${source:Package} \${source:Version}"
                            "${package}"
                    OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE " " ";" versions "${versions}")
    list(GET versions 0 version)
    list(GET versions 1 source)
    list(GET versions 2 sourceVersion)
    file(COPY_FILE "/usr/share/doc/${package}/copyright" "${bundle_root}/licences/${package}.txt")
    string(APPEND listed
           "lib/${name}\n"
           "    From Debian 12's package ${package} ${version} (source package ${source}\n"
           "    ${sourceVersion}), under the licences in ${package}.txt.\n\n")
endforeach()

file(READ "${bundle_licences}" index)
string(REPLACE "<bundled libraries>\n" "${listed}" index "${index}")
file(WRITE "${bundle_root}/licences/README.txt" "${index}")
