/*
 * Checks, chooses, loads and saves the editor's zoom factor. A zoom read from the file passes the
 * same range check as validZoom() gives any other value, so bad content ends as "nothing saved".
 */
#include "editor/EditorZoom.h"

#include "common/files/PendingFile.h"
#include "common/files/XmlGuard.h"

#include <cmath>

namespace editorZoom
{
    namespace
    {
        const juce::Identifier rootTag { "EDITOR_SETTINGS" };
        const juce::Identifier zoomAttribute { "zoom" };
    }

    std::optional<float> validZoom (double value)
    {
        // The finite test stands apart because a NaN would pass both range comparisons.
        if (! std::isfinite (value) || value < smallest || value > largest)
            return std::nullopt;
        return (float) value;
    }

    float largestFittingStep (juce::Rectangle<int> usableArea, juce::Point<int> windowSize)
    {
        auto fits = [&] (float step)
        {
            return (float) windowSize.x * step <= (float) usableArea.getWidth()
                && (float) windowSize.y * step <= (float) usableArea.getHeight();
        };
        if (fits (1.0f))
            return 1.0f;
        // Walks down from the largest step: a window of 1100 x 782 on an area of 1000 x 700 gets
        // 0.75, as 825 x 586.5 fits.
        for (auto step = steps.rbegin(); step != steps.rend(); ++step)
            if (*step < 1.0f && fits (*step))
                return *step;
        return steps.front();
    }

    juce::File settingsFile (const juce::File& defaultNotesFile)
    {
        return defaultNotesFile.getSiblingFile ("EditorSettings.xml");
    }

    std::optional<float> readSavedZoom (const juce::File& settings)
    {
        const auto xml = parseGuardedXmlFile (settings);
        if (xml == nullptr || ! xml->hasTagName (rootTag.toString()) || ! xml->hasAttribute (zoomAttribute.toString()))
            return std::nullopt;
        const auto text = xml->getStringAttribute (zoomAttribute.toString()).trim();
        // getDoubleValue() would read "1.5x" as 1.5, so text with other characters is refused
        // first.
        if (! text.containsOnly ("0123456789.eE+-") || text.isEmpty())
            return std::nullopt;
        return validZoom (text.getDoubleValue());
    }

    bool saveZoom (const juce::File& settings, float zoom)
    {
        juce::XmlElement xml (rootTag);
        xml.setAttribute (zoomAttribute, (double) zoom);
        // The folder may not exist before the first save.
        return settings.getParentDirectory().createDirectory() && writeXmlAtomically (xml, settings);
    }
}
