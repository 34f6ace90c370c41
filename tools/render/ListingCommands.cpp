#include "Commands.h"

#include <iostream>

namespace
{
    int notAvailable()
    {
        std::cerr << "odachron-render: this command is not available yet\n";
        return 2;
    }
}

int runPresetsCommand (const juce::StringArray&) { return notAvailable(); }
int runPadsCommand (const juce::StringArray&) { return notAvailable(); }
int runParamsCommand (const juce::StringArray&) { return notAvailable(); }
