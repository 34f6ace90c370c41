#include "editor/ScaledCallOutBox.h"

namespace odachron
{

namespace
{
    /** A call-out box on the desktop whose whole window is drawn at scale. */
    class ScaledBox : public juce::CallOutBox
    {
    public:
        ScaledBox (juce::Component& boxContent, juce::Rectangle<int> screenArea, float boxScale)
            : juce::CallOutBox (boxContent, screenArea, nullptr), scale (boxScale)
        {
            // The box placed itself before it knew its scale; on the desktop its coordinates are
            // screen coordinates divided by it.
            auto scaled = [this] (juce::Rectangle<int> r) { return (r.toFloat() / scale).getSmallestIntegerContainer(); };
            const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea);
            updatePosition (scaled (screenArea), scaled (display != nullptr ? display->userArea : screenArea));
        }

        float getDesktopScaleFactor() const override
        {
            return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
        }

    private:
        float scale;
    };

    /** Keeps content and box alive while the box is open, as JUCE's own launcher does, and
        closes the box when another program comes to the front. */
    class OpenBox : public juce::ModalComponentManager::Callback, private juce::Timer
    {
    public:
        OpenBox (std::unique_ptr<juce::Component> c, juce::Rectangle<int> screenArea, float scale)
            : content (std::move (c)), box (*content, screenArea, scale)
        {
            box.setVisible (true);
            box.enterModalState (true, this);
            startTimer (200);
        }

        void modalStateFinished (int) override {}

        void timerCallback() override
        {
            if (! juce::Process::isForegroundProcess())
                box.dismiss();
        }

        std::unique_ptr<juce::Component> content;
        ScaledBox box;
    };
}

juce::CallOutBox& launchScaledCallOutBox (std::unique_ptr<juce::Component> content, juce::Component& anchor)
{
    jassert (content != nullptr);
    const float scale = juce::Component::getApproximateScaleFactorForComponent (&anchor);
    return (new OpenBox (std::move (content), anchor.getScreenBounds(), scale > 0.0f ? scale : 1.0f))->box;
}

} // namespace odachron
