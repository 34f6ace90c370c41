# Writes the product's files and the test programs' files by layer, and registers the "layering"
# test over them (cmake/CheckLayering.cmake), which reads each product file's layer from its
# folder (cmake/FolderLayers.cmake). Tools, benchmarks and the host tests sit on top.
set(ODACHRON_LAYER_MANIFEST "${CMAKE_BINARY_DIR}/layers.cmake")
set(product_files)
foreach(folder IN LISTS ODACHRON_SOURCE_FOLDERS)
    odachron_files_in_folder("${folder}" files)
    list(APPEND product_files ${files})
endforeach()
file(WRITE "${ODACHRON_LAYER_MANIFEST}"
    "set(PRODUCT_FILES ${product_files})\n"
    "set(TEST_FILES_core ${ODACHRON_TEST_SOURCES_core})\n"
    "set(TEST_FILES_plugin ${ODACHRON_TEST_SOURCES_plugin})\n"
    "set(TEST_FILES_editor ${ODACHRON_TEST_SOURCES_editor})\n"
    "set(TEST_FILES_top ${ODACHRON_TEST_SOURCES_top})\n")

add_test(NAME layering
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DMANIFEST=${ODACHRON_LAYER_MANIFEST}
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake")
add_test(NAME layering_self_test
    COMMAND "${CMAKE_COMMAND}" -DSELF_TEST=ON -DWORK_DIR=${CMAKE_BINARY_DIR}
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake")
set_tests_properties(layering layering_self_test PROPERTIES LABELS layering)
