#pragma once

#include "editor/KitEditor.h"
#include "editor/KitEditorPad.h"
#include "editor/KitEditorWaveView.h"
#include "harness/WindowTest.h"
#include "support/SetParameter.h"

#include <memory>

namespace odachron
{

/** A processor with its editor, and one audio block at a time as a host would run it. */
struct KitEditorRig
{
    KitEditorRig()
    {
        processor.prepareToPlay (44100.0, 512);
        editor = std::make_unique<KitEditor> (processor);
    }

    ~KitEditorRig() { editor.reset(); }

    void processBlock()
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** Ticks by hand: stops the editor's own timer so only the test drives it. */
    void driveTimerByHand() { editor->setPollsByItself (false); }
    void tick() { editor->poll(); }

    KitEditor::Pad& pad (int index) { return editor->getPad (index); }

    KitProcessor processor;
    std::unique_ptr<KitEditor> editor;
};

/** A rig's editor in a real window, shown before the test unless the fixture asks to show it
    itself. */
class RigWindowTest : public guiTest::WindowTest
{
protected:
    explicit RigWindowTest (bool showFirst = true) : showBeforeTheTest (showFirst) {}

    void SetUp() override
    {
        guiTest::WindowTest::SetUp();
        if (IsSkipped())
            return;
        rig = std::make_unique<KitEditorRig>();
        window = std::make_unique<guiTest::TestWindow> (*rig->editor);
        if (showBeforeTheTest)
        {
            ASSERT_TRUE (window->showAndWait());
        }
    }

    void TearDown() override
    {
        window.reset();
        rig.reset();
        guiTest::WindowTest::TearDown();
    }

    std::unique_ptr<KitEditorRig> rig;
    std::unique_ptr<guiTest::TestWindow> window;

private:
    bool showBeforeTheTest;
};

} // namespace odachron
