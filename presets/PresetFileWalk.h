#pragma once

#include <juce_core/juce_core.h>

/** Every file below root whose name matches wildcard, following symbolic links. A link that
    leads back to a directory the walk is already inside is not entered, so cycles end the walk
    instead of looping; a folder reached both directly and through a link is listed under both
    paths. Files are returned under the path through which they were reached. */
juce::Array<juce::File> findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard);
