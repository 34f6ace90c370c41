# Everything comes from the system: Debian's JUCE, GoogleTest and Google Benchmark.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(Threads REQUIRED)
