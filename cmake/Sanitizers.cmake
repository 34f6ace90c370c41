# Instrumented builds, clang only, each in a build folder of its own (.ci/sanitize, .ci/fuzz):
#   ODACHRON_SANITIZE=ON        AddressSanitizer and UndefinedBehaviorSanitizer (with the
#                               float-to-int overflow check) on everything, JUCE included,
#                               with JUCE's jasserts and leak detector on.
#                               UBSan stays recoverable so that its suppressions work: run
#                               with UBSAN_OPTIONS=halt_on_error=1 to stop at the first error.
#   ODACHRON_BUILD_FUZZERS=ON   coverage for libFuzzer on everything, and the fuzz programs.
# Included before any target exists, so that every target gets the flags.
option(ODACHRON_SANITIZE "Build everything with ASan and UBSan (clang)" OFF)
option(ODACHRON_BUILD_FUZZERS "Build the libFuzzer programs (clang)" OFF)
option(ODACHRON_TSAN "Build with ThreadSanitizer (clang); CI builds only the threads test with it" OFF)

if((ODACHRON_SANITIZE OR ODACHRON_BUILD_FUZZERS OR ODACHRON_TSAN) AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ODACHRON_SANITIZE, ODACHRON_BUILD_FUZZERS and ODACHRON_TSAN need clang (CC=clang CXX=clang++)")
endif()
if(ODACHRON_TSAN AND (ODACHRON_SANITIZE OR ODACHRON_BUILD_FUZZERS))
    message(FATAL_ERROR "ODACHRON_TSAN goes in a build folder of its own")
endif()

# The targets' GCC-only warning switches (-Wno-dangling-pointer) mean nothing to clang.
if(ODACHRON_SANITIZE OR ODACHRON_BUILD_FUZZERS OR ODACHRON_TSAN)
    add_compile_options(-Wno-unknown-warning-option)
endif()

if(ODACHRON_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=thread)
endif()

if(ODACHRON_SANITIZE)
    set(ODACHRON_SANITIZERS -fsanitize=address,undefined,float-cast-overflow)
    add_compile_options(${ODACHRON_SANITIZERS} -fno-omit-frame-pointer -g1)
    add_link_options(${ODACHRON_SANITIZERS})
    # JUCE's jasserts and its leak detector, in an optimised build: a failed assertion logs
    # "JUCE Assertion failure", a leak "Leaked objects detected", and both fail the test. The
    # leak detector is named too: juce_core.h decides on it before JUCE_FORCE_DEBUG takes
    # effect. JUCE's debug build also prints its version on standard error at start-up, which
    # no release does.
    add_compile_definitions(JUCE_FORCE_DEBUG=1 JUCE_CHECK_MEMORY_LEAKS=1 JUCE_DISABLE_JUCE_VERSION_PRINTING=1)
endif()

if(ODACHRON_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Run once every target exists. JUCE links the plug-in modules with --no-undefined, but an
# instrumented module takes the sanitizer runtime from the program that loads it (a host test,
# JUCE's LV2 Turtle writer). Only the Standalone's start test runs the Standalone, and it skips
# without one, so an instrumented build skips it.
function(odachron_adjust_instrumented_targets)
    foreach(module IN ITEMS TaborixOdachron_VST3 TaborixOdachron_LV2)
        if(TARGET ${module})
            target_link_options(${module} PRIVATE -Wl,-z,undefs)
        endif()
    endforeach()
    if(TARGET TaborixOdachron_Standalone)
        set_target_properties(TaborixOdachron_Standalone PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
endfunction()
if(ODACHRON_SANITIZE OR ODACHRON_BUILD_FUZZERS OR ODACHRON_TSAN)
    cmake_language(DEFER CALL odachron_adjust_instrumented_targets)
endif()
