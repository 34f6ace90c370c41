// libFuzzer's entry points for one target, chosen when building: ODACHRON_FUZZ_TARGET names it.
#include "fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    odachron::fuzzing::useTemporaryHome();
    static const auto* juceRunning = new juce::ScopedJuceInitialiser_GUI(); // for the whole run
    juce::ignoreUnused (juceRunning);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto* target = odachron::fuzzing::targetNamed (ODACHRON_FUZZ_TARGET);
    target->run (data, size);
    return 0;
}
