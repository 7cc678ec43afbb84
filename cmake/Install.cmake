# Installing system-wide: `cmake --install BUILD --prefix PREFIX` (also with DESTDIR) puts the
# plug-in bundles where Linux hosts look for them, the two programs into bin, the standalone
# program's desktop entry, icons and AppStream metainfo where desktops look, the manual pages
# and the documents; `cpack -G DEB` in the build folder makes a Debian package of the same tree
# under /usr.

set(DORVA_PACKAGE_NAME "dorva-demo")
set(DORVA_APP_ID "com.kvarnlo.dorva") # the desktop entry, its icon and the metainfo share it
set(DORVA_PACKAGE_MAINTAINER "kvarnlo <dorva@kvarnlo.example>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CMAKE_INSTALL_DOCDIR "share/doc/${DORVA_PACKAGE_NAME}")
include(GNUInstallDirs)

set(dorva_linux "${CMAKE_SOURCE_DIR}/plugin/linux")
set(dorva_staging "${CMAKE_BINARY_DIR}/install-files")
set(dorva_artefacts "${CMAKE_BINARY_DIR}/plugin/Dorva_artefacts/$<CONFIG>")

# What an install creates is readable by all, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The plug-in bundles: VST3 hosts look in lib/vst3, LV2 hosts in lib/lv2 (no multiarch folder:
# that is where the formats say they are). A plug-in module is a shared object, not a program.
foreach(format VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "${dorva_artefacts}/${format}/DORVA-DEMO.${folder}"
        DESTINATION "lib/${folder}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# The CLAP plug-in, one shared object: CLAP hosts search lib/clap and the folders in it, here the
# maker's. (Directly in lib/clap, CPack would take it for a library of the linker's path and
# give the package maintainer scripts that run ldconfig.)
install(TARGETS Dorva_CLAP LIBRARY DESTINATION "lib/clap/kvarnlo"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The VST3 preset files, where the VST3 SDK has VST3 hosts look for the presets shared by all
# users: share/vst3/presets/COMPANY/PLUGIN (/usr/share/... and /usr/local/share/...).
install(DIRECTORY "${DORVA_VST3_PRESETS}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vst3/presets"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# install(DIRECTORY) leaves the modules as built; a stripping install (cpack, or
# `cmake --install --strip`) strips them as it strips the programs.
install(CODE "set(dorva_strip \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dorva_modules "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vst3/DORVA-DEMO.vst3/*.so"
                                        "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/DORVA-DEMO.lv2/*.so")
        foreach(module IN LISTS dorva_modules)
            execute_process(COMMAND "${dorva_strip}" --strip-unneeded "${module}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])

install(TARGETS Dorva_Standalone dorva-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The desktop entry names the program by its full path, so that the menu starts it whatever
# PATH the desktop session has: the path is only known once the install's prefix is (cpack
# installs under its own), so the entry is written at install time.
install(CODE "
    set(dorva_entry_template \"${dorva_linux}/${DORVA_APP_ID}.desktop.in\")
    set(dorva_entry \"${dorva_staging}/${DORVA_APP_ID}.desktop\")
    set(dorva_bindir \"${CMAKE_INSTALL_BINDIR}\")
")
install(CODE [[
    if(IS_ABSOLUTE "${dorva_bindir}")
        set(DORVA_STANDALONE_PATH "${dorva_bindir}/DORVA-DEMO")
    else()
        set(DORVA_STANDALONE_PATH "${CMAKE_INSTALL_PREFIX}/${dorva_bindir}/DORVA-DEMO")
    endif()
    configure_file("${dorva_entry_template}" "${dorva_entry}" @ONLY)
]])
install(FILES "${dorva_staging}/${DORVA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${dorva_linux}/${DORVA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icons scripts/icons.sh draws from the face's logo, one per size of the hicolor theme.
file(GLOB dorva_icons RELATIVE "${dorva_linux}/icons" CONFIGURE_DEPENDS "${dorva_linux}/icons/*.png")
foreach(icon IN LISTS dorva_icons)
    get_filename_component(size "${icon}" NAME_WE)
    install(FILES "${dorva_linux}/icons/${icon}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME "${DORVA_APP_ID}.png")
endforeach()

# Manual pages, compressed as Debian wants them. dorva-render's is written by help2man from
# its --help, so that it always lists the options the program takes; the standalone program
# takes none, and its page is written by hand.
find_program(DORVA_GZIP gzip REQUIRED)

# A file of the source compressed into the staging folder under its own name and ".gz", the
# same bytes at every build (no name, no time stamp).
function(dorva_gzipped source)
    get_filename_component(name "${source}" NAME)
    add_custom_command(OUTPUT "${dorva_staging}/${name}.gz"
        COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${dorva_staging}/${name}"
        COMMAND "${DORVA_GZIP}" -9nf "${dorva_staging}/${name}"
        DEPENDS "${source}"
        VERBATIM)
endfunction()

find_program(DORVA_HELP2MAN help2man)
if(NOT DORVA_HELP2MAN)
    message(WARNING "help2man not found (Debian package help2man): no manual pages")
else()
    set(render_page "${dorva_staging}/dorva-render.1")
    add_custom_command(OUTPUT "${render_page}.gz"
        COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${DORVA_SOURCE_DATE_EPOCH}"
                "${DORVA_HELP2MAN}" --no-info --section=1 --version-string=${PROJECT_VERSION}
                "--name=render MIDI files through the DORVA instrument into WAV files"
                --output=${render_page} $<TARGET_FILE:dorva-render>
        COMMAND "${DORVA_GZIP}" -9nf "${render_page}"
        DEPENDS dorva-render
        COMMENT "Writing the manual page of dorva-render from its --help"
        VERBATIM)
    dorva_gzipped("${dorva_linux}/DORVA-DEMO.1")
    add_custom_target(dorva_manual_pages ALL DEPENDS "${render_page}.gz" "${dorva_staging}/DORVA-DEMO.1.gz")
    install(FILES "${render_page}.gz" "${dorva_staging}/DORVA-DEMO.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The documents: the README, and the copyright file in Debian's machine-readable form (what is
# known of the licences), with the package's change log.
dorva_gzipped("${dorva_linux}/changelog")
add_custom_target(dorva_changelog ALL DEPENDS "${dorva_staging}/changelog.gz")
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${dorva_linux}/copyright" "${dorva_staging}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package. dpkg-shlibdeps finds the Depends from the libraries the binaries need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${DORVA_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "kvarnlo")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DORVA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kvarnlo.example/plugins/dorva-demo")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The standalone program opens JACK when it is there (loaded at run time, so no Depends): a
# build with JACK recommends it.
foreach(target Dorva Dorva_Standalone)
    foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(definitions ${target} ${property})
        if(definitions MATCHES "JUCE_JACK=1")
            set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")
        endif()
    endforeach()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "monophonic synthesizer instrument (VST3, LV2, CLAP, standalone)
DORVA is a monophonic synthesizer instrument of the BRANVIKEN family by
kvarnlo, played from MIDI: two morphing oscillators with FM and ring
modulation, a sub oscillator and noise, a wavefolder and a saturating core
with feedback around a resonant filter, then a cross-fed stereo echo. Its
sound is set by 32 knobs and an 8 x 8 modulation matrix on one drawn panel,
in Swedish or in English, with 8 factory and 256 generated programs.
.
This package holds the VST3, LV2 and CLAP instrument plug-ins, the
standalone program DORVA-DEMO and dorva-render, which plays a MIDI file
through the instrument into a WAV file (python3-dorva holds the Python
module).")

# Two packages from the one build: the instrument (every file but the Python package's), and
# python3-dorva, the Python package alone, so that the instrument's package needs no Python.
# The Python package is built for one interpreter, which its package depends on as Debian's
# extension modules do; it hands its results over as numpy arrays, which it recommends.
if(TARGET dorva_python)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL Unspecified python)
    set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME "${DORVA_PACKAGE_NAME}")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME "python3-dorva")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION "python")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${DORVA_PYTHON_DEPENDS}")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-numpy")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION "DORVA synthesizer rendered offline into numpy arrays (Python 3)
DORVA is a monophonic synthesizer instrument of the BRANVIKEN family by
kvarnlo. This package holds its Python module dorva, which renders the
instrument offline, sample for sample as the plug-ins and dorva-render
play it, into numpy arrays: one render at a time, many at once on every
core, or on a cluster's workers.")
    set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
    # Its own copyright file and change log, as every Debian package has.
    install(FILES "${dorva_linux}/copyright" "${dorva_staging}/changelog.gz" DESTINATION "share/doc/python3-dorva"
        COMPONENT python)
endif()
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
# The package's files dated by the source's date (cmake/Reproducible.cmake), as cpack reads it.
if(DORVA_SOURCE_DATE_EPOCH)
    file(WRITE "${CMAKE_BINARY_DIR}/CPackSourceDate.cmake" "set(ENV{SOURCE_DATE_EPOCH} \"${DORVA_SOURCE_DATE_EPOCH}\")\n")
    set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackSourceDate.cmake")
endif()
include(CPack)
