/*
 * Creates the kit's editor window, which the caller then owns.
 */
#include "plugin/EditorFactory.h"

#include "editor/KitEditor.h"

juce::AudioProcessorEditor* createKitEditor (KitProcessor& processor)
{
    return new KitEditor (processor);
}
