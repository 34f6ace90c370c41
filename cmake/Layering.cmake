# Writes which file belongs to which layer and registers the "layering" test over it
# (cmake/CheckLayering.cmake). Tools, benchmarks and the host tests sit on top.
set(ODACHRON_LAYER_MANIFEST "${CMAKE_BINARY_DIR}/layers.cmake")
file(WRITE "${ODACHRON_LAYER_MANIFEST}"
    "set(FILES_core ${ODACHRON_CORE_SOURCES} ${ODACHRON_REFERENCE_SOURCES} ${ODACHRON_TEST_SOURCES_core})\n"
    "set(FILES_plugin ${ODACHRON_PLUGIN_SOURCES} ${ODACHRON_TEST_SOURCES_plugin})\n"
    "set(FILES_editor ${ODACHRON_EDITOR_SOURCES} ${ODACHRON_TEST_SOURCES_editor})\n"
    "set(FILES_top ${ODACHRON_RENDER_TOOL_SOURCES} ${ODACHRON_GOLDEN_TOOL_SOURCES} ${ODACHRON_BENCHMARK_SOURCES} ${ODACHRON_TEST_SOURCES_top})\n"
    "set(FOLDERS ${ODACHRON_LAYER_FOLDERS} tests)\n")

add_test(NAME layering
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DMANIFEST=${ODACHRON_LAYER_MANIFEST}
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake")
add_test(NAME layering_self_test
    COMMAND "${CMAKE_COMMAND}" -DSELF_TEST=ON -DWORK_DIR=${CMAKE_BINARY_DIR}
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake")
set_tests_properties(layering layering_self_test PROPERTIES LABELS layering)
