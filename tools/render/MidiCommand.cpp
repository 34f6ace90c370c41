#include "Commands.h"

#include <iostream>

int runMidiCommand (const juce::StringArray&)
{
    std::cerr << "odachron-render: this command is not available yet\n";
    return 2;
}
