#include "Commands.h"

#include <iostream>

int runHitCommand (const juce::StringArray&)
{
    std::cerr << "odachron-render: this command is not available yet\n";
    return 2;
}
