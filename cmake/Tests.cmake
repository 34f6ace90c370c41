# One test program per layer. Each links the same library the plug-in is built from; the host
# tests instead load the built bundles through JUCE's plug-in hosting.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB ODACHRON_TEST_SUPPORT CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
add_library(odachron_test_support STATIC ${ODACHRON_TEST_SUPPORT})
odachron_link_core(odachron_test_support)
target_link_libraries(odachron_test_support PUBLIC GTest::gtest)
target_include_directories(odachron_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")

function(odachron_add_test_program layer)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${layer}/*.cpp")
    if(NOT sources)
        return()
    endif()
    set(target odachron_${layer}_tests)
    add_executable(${target} ${sources})
    odachron_link_core(${target})
    target_link_libraries(${target} PRIVATE odachron_test_support odachron_reference GTest::gtest)
    target_compile_definitions(${target} PRIVATE
        ODACHRON_RENDER_TOOL="$<TARGET_FILE:odachron-render>")
    add_dependencies(${target} odachron-render)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${layer})
endfunction()

foreach(layer IN ITEMS kit engine plugin presets tools)
    odachron_add_test_program(${layer})
endforeach()

include(HostTests)
