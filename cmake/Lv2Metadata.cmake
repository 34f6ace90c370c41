# The LV2 bundle's Turtle files, as JUCE generates them after each build of the LV2 target,
# are corrected in place right after (this step is added after JUCE's, so it runs second).
# The tests validate the result.
set(ODACHRON_LV2_BUNDLE_DIR "${ODACHRON_ARTEFACTS}/LV2/Taborix Odachron.lv2")

add_custom_command(TARGET TaborixOdachron_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${ODACHRON_LV2_BUNDLE_DIR}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CorrectLv2Turtle.cmake"
    VERBATIM)

if(ODACHRON_BUILD_TESTS)
    add_test(NAME lv2.BundleMetadataValidates
             COMMAND bash "${CMAKE_SOURCE_DIR}/tests/lv2/ValidateBundle.sh"
                     "${ODACHRON_LV2_BUNDLE_DIR}" "${ODACHRON_LV2_URI}")
    set_tests_properties(lv2.BundleMetadataValidates PROPERTIES LABELS host)
endif()
