# The Debian package, written by CPack from the same build (./setup.sh --package):
#   /usr/lib/vst3/Taborix Odachron.vst3, /usr/lib/lv2/Taborix Odachron.lv2   the plug-ins
#   /usr/bin/taborix-odachron, /usr/bin/odachron-render                      the programs
#   /usr/share/applications, /usr/share/icons/hicolor, /usr/share/man/man1   desktop entry, icon, pages
#   /usr/share/doc/taborix-odachron/{copyright,changelog.gz}
# The same rules serve `cmake --install`. Instrumented builds make no package.

if(ODACHRON_SANITIZE OR ODACHRON_BUILD_FUZZERS)
    return()
endif()

set(ODACHRON_PACKAGE_NAME taborix-odachron)
set(ODACHRON_PACKAGE_FILES "${CMAKE_SOURCE_DIR}/tools/package")
set(ODACHRON_PACKAGE_BUILD "${CMAKE_BINARY_DIR}/package")

# Written at build time: the renderer's man page from its own --help texts, and the compressed
# pages and changelog as Debian ships them (gzip -9n: no name or time stamp inside).
add_custom_command(
    OUTPUT "${ODACHRON_PACKAGE_BUILD}/odachron-render.1.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ODACHRON_PACKAGE_BUILD}"
    COMMAND bash "${ODACHRON_PACKAGE_FILES}/make-man-page.sh" "$<TARGET_FILE:odachron-render>"
            "${ODACHRON_PACKAGE_BUILD}/odachron-render.1"
    COMMAND gzip -9nf "${ODACHRON_PACKAGE_BUILD}/odachron-render.1"
    DEPENDS odachron-render "${ODACHRON_PACKAGE_FILES}/make-man-page.sh"
    COMMENT "Writing odachron-render's man page from its --help"
    VERBATIM)
foreach(source taborix-odachron.1 changelog)
    add_custom_command(
        OUTPUT "${ODACHRON_PACKAGE_BUILD}/${source}.gz"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${ODACHRON_PACKAGE_BUILD}"
        COMMAND gzip -9nc "${ODACHRON_PACKAGE_FILES}/${source}" > "${ODACHRON_PACKAGE_BUILD}/${source}.gz"
        DEPENDS "${ODACHRON_PACKAGE_FILES}/${source}"
        VERBATIM)
endforeach()
add_custom_target(odachron_package_files ALL DEPENDS
    "${ODACHRON_PACKAGE_BUILD}/odachron-render.1.gz"
    "${ODACHRON_PACKAGE_BUILD}/taborix-odachron.1.gz"
    "${ODACHRON_PACKAGE_BUILD}/changelog.gz")

# Where the host tests are, for the package's check (tests/package/CheckPackage.sh), which runs
# them against the packaged bundles.
if(TARGET odachron_host_tests)
    file(GENERATE OUTPUT "${ODACHRON_PACKAGE_BUILD}/host-tests-program"
         CONTENT "$<TARGET_FILE:odachron_host_tests>\n")
endif()

# The changelog's newest entry must be this version, or the package is not written.
file(STRINGS "${ODACHRON_PACKAGE_FILES}/changelog" changelog_head LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]*)\\)" changelog_version "${changelog_head}")
set(changelog_version "${CMAKE_MATCH_1}")

install(DIRECTORY "${ODACHRON_ARTEFACTS}/VST3/Taborix Odachron.vst3" DESTINATION lib/vst3)
install(DIRECTORY "${ODACHRON_ARTEFACTS}/LV2/Taborix Odachron.lv2" DESTINATION lib/lv2)
install(PROGRAMS "${ODACHRON_ARTEFACTS}/Standalone/Taborix Odachron"
        DESTINATION bin RENAME ${ODACHRON_PACKAGE_NAME})
install(TARGETS odachron-render RUNTIME DESTINATION bin)
install(FILES "${ODACHRON_PACKAGE_FILES}/taborix-odachron.desktop" DESTINATION share/applications)
install(FILES "${ODACHRON_PACKAGE_FILES}/taborix-odachron.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${ODACHRON_PACKAGE_BUILD}/odachron-render.1.gz" "${ODACHRON_PACKAGE_BUILD}/taborix-odachron.1.gz"
        DESTINATION share/man/man1)
install(FILES "${ODACHRON_PACKAGE_FILES}/copyright" "${ODACHRON_PACKAGE_BUILD}/changelog.gz"
        DESTINATION share/doc/${ODACHRON_PACKAGE_NAME})

# Stripped as Debian's dh_strip does: the plug-ins' shared objects of unneeded symbols too.
install(CODE "
    if(NOT \"${changelog_version}\" STREQUAL \"${PROJECT_VERSION}\")
        message(FATAL_ERROR \"tools/package/changelog starts with version '${changelog_version}', the project is ${PROJECT_VERSION}: add an entry\")
    endif()
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    foreach(program bin/${ODACHRON_PACKAGE_NAME} bin/odachron-render)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\${root}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    foreach(library \"lib/vst3/Taborix Odachron.vst3/Contents/x86_64-linux/Taborix Odachron.so\"
                    \"lib/lv2/Taborix Odachron.lv2/libTaborix Odachron.so\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                --strip-unneeded \"\${root}/\${library}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ODACHRON_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ODACHRON_MAKER}")
set(CPACK_PACKAGE_CONTACT "${ODACHRON_MAKER} <support@corvalen.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://corvalen.com)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The standalone opens JACK's library when it is there, and plays through ALSA otherwise.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libjack-jackd2-0 | libjack0")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "synthesized Japanese taiko drum instrument (VST3, LV2, standalone)")
# CPack puts the summary first; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Taborix Odachron by ${ODACHRON_MAKER} plays a kit of Japanese taiko drums and
percussion sounds from MIDI. Every hit is synthesized, with per-hit variation,
several players per hit, tempo-synced rolls, a character chain per pad and a
shared reverb.
.
This package installs the VST3 and LV2 plug-ins where hosts find them without
configuration, the standalone instrument, and odachron-render, which renders
hits and MIDI files to WAV files from the command line.")
include(CPack)
