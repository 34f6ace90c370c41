// One full repaint of the editor, as its window draws it after a zoom change or an uncovering:
// every component painted through the zoom into an image of the window's size, with JUCE's
// software renderer (the one it uses on Linux).
#include "editor/KitEditor.h"
#include "plugin/KitProcessor.h"

#include <benchmark/benchmark.h>

namespace odachron
{

namespace
{
    void editorFullRepaint (benchmark::State& state)
    {
        const float zoom = (float) state.range (0) / 100.0f;
        KitProcessor processor;
        KitEditor editor (processor);
        editor.setPollsByItself (false);
        editor.poll(); // preview and note lines as after the first tick
        juce::Image window (juce::Image::RGB, juce::roundToInt (1100.0f * zoom), juce::roundToInt (782.0f * zoom), true);
        for (auto _ : state)
        {
            juce::Graphics g (window);
            g.addTransform (juce::AffineTransform::scale (zoom));
            editor.paintEntireComponent (g, true);
        }
        state.SetLabel (std::to_string (window.getWidth()) + " x " + std::to_string (window.getHeight()));
    }
}

BENCHMARK (editorFullRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

} // namespace odachron
