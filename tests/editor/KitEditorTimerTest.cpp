// The editor's 30 Hz poll, driven tick by tick: note lines and tooltips, own outputs, hit
// flashes and when the preview is rendered again.
#include "KitEditorRig.h"

namespace
{
    // The tests change the processor's state directly, call tick() and read what the pads, buttons
    // and wave view then show, without a window or a running audio block. With the editor's own
    // polling turned off, nothing is refreshed between two ticks, so the tests can count ticks and
    // renderings exactly. Several tests tick once before they change anything, which gets the
    // first refresh out of the way and leaves the later change as the only thing the next tick has
    // to pick up.
    class KitEditorTimer : public ::testing::Test
    {
    protected:
        void SetUp() override { rig.driveTimerByHand(); }

        /** Gives pad exactly the notes first, first + 1, ..., in one note-map change each. */
        void giveNotes (int pad, int first, int count)
        {
            // Clearing first makes the count exact, whatever the pad had before. For example,
            // first 70 and count 30 give the pad notes 70 to 99.
            rig.processor.clearNotesForPad (pad);
            for (int n = first; n < first + count; ++n)
                rig.processor.setNote (n, pad, 0, 0);
        }

        KitEditorRig rig;
    };
}

TEST_F (KitEditorTimer, TheFirstTickRefreshesEveryPadsNoteLineAndTooltip)
{
    // With no pad learning and the tooltips still empty, the texts checked below can only come
    // from the tick.
    ASSERT_EQ (rig.processor.learnPad.load(), -1);
    for (int i = 0; i < rig.editor->getNumPads(); ++i)
        ASSERT_TRUE (rig.pad (i).getTooltip().isEmpty());

    rig.tick();
    for (int i = 0; i < rig.editor->getNumPads(); ++i)
    {
        EXPECT_EQ (rig.pad (i).noteLine, rig.editor->padNoteLine (i)) << i;
        EXPECT_TRUE (rig.pad (i).getTooltip().startsWith ("Click to play and edit. MIDI notes: ")) << i;
        EXPECT_FALSE (rig.pad (i).learning);
    }
    // O-daiko plays its own note and the twelve transposed notes below it.
    EXPECT_EQ (rig.pad (0).noteLine, noteName (36) + "   +12");
}

TEST_F (KitEditorTimer, NoteLinesAndTooltipsFollowTheNoteMap)
{
    rig.tick();
    const int defaultNote = rig.processor.kit.pads[3].defaultNote;

    giveNotes (3, defaultNote - 2, 5); // the default note is the third of five
    rig.tick();
    // The default note leads the line even though two lower notes are mapped, and the other four
    // are counted.
    EXPECT_EQ (rig.pad (3).noteLine, noteName (defaultNote) + "   +4");

    giveNotes (3, 70, 30);
    rig.tick();
    EXPECT_EQ (rig.pad (3).noteLine, noteName (70) + "   +29"); // without its default note, the first
    const auto tooltip = rig.pad (3).getTooltip();
    // Note 60 is C3 in this naming, so 70 is A#3. The tooltip names 24 of the 30 notes, 70 to 93,
    // and counts the remaining 6.
    EXPECT_TRUE (tooltip.startsWith ("Click to play and edit. MIDI notes: A#3, B3, ")) << tooltip;
    EXPECT_TRUE (tooltip.endsWith (", A5 and 6 more")) << tooltip; // the 24th note is 93
    // Splitting at the commas gives 24 pieces, because the last one is "A5 and 6 more".
    EXPECT_EQ (juce::StringArray::fromTokens (tooltip.fromFirstOccurrenceOf ("notes: ", false, false), ",", "").size(), 24);

    rig.processor.clearNotesForPad (3);
    rig.tick();
    EXPECT_EQ (rig.pad (3).noteLine, "No notes");
    EXPECT_EQ (rig.pad (3).getTooltip(), "Click to play and edit. No MIDI notes play it (see Notes...)");

    // Only learnPad changes here, not the note map, so the poll has to notice it without a new map
    // version.
    rig.processor.learnPad.store (3);
    rig.tick();
    EXPECT_TRUE (rig.pad (3).learning);
    rig.processor.learnPad.store (-1);
    rig.tick();
    EXPECT_FALSE (rig.pad (3).learning);
}

TEST_F (KitEditorTimer, KeysModeShowsItsRangeAndLightsTheNotesButton)
{
    rig.tick();
    EXPECT_FALSE (rig.editor->getNotesButton().getToggleState());

    // The low end is deliberately above the high end. The line must still show them in rising
    // order: 48 is C2 and 72 is C4.
    rig.processor.keysLow.store (72);
    rig.processor.keysHigh.store (48);
    rig.processor.keysPad.store (1);
    // Storing into the atomics above doesn't raise the version, so it is raised here to announce
    // the change to the poll.
    rig.processor.noteMapVersion.fetch_add (1);
    rig.tick();
    EXPECT_EQ (rig.pad (1).noteLine, "Keys C2 - C4");
    EXPECT_TRUE (rig.editor->getNotesButton().getToggleState());
}

TEST_F (KitEditorTimer, OutputsIsLitWhileAnyOwnOutputIsOn)
{
    const auto& pads = rig.processor.kit.pads;
    struct Case { const char* paramId; bool lit; };
    const Case cases[] = {
        { nullptr, false },
        { pads[4].ownOutParamId, true },
        { "reverbOwnOut", true },
    };
    for (const auto& c : cases)
    {
        // Each round starts with all own outputs off, so the button can only be lit by that case's
        // parameter. The case without a parameter leaves them all off.
        for (const auto& pad : pads)
            setParameter (rig.processor, pad.ownOutParamId, 0.0f);
        setParameter (rig.processor, "reverbOwnOut", 0.0f);
        if (c.paramId != nullptr)
            setParameter (rig.processor, c.paramId, 1.0f);
        rig.tick();
        EXPECT_EQ (rig.editor->getOutputsButton().getToggleState(), c.lit) << (c.paramId ? c.paramId : "none");
    }
    EXPECT_FALSE (rig.pad (4).ownOut); // the last case turned the pad's own output off again
}

TEST_F (KitEditorTimer, APadsOwnOutputShowsWhetherTheHostHasItsBusOn)
{
    setParameter (rig.processor, rig.processor.kit.pads[2].ownOutParamId, 1.0f);
    rig.tick();
    EXPECT_TRUE (rig.pad (2).ownOut);
    EXPECT_TRUE (rig.pad (2).busLive);

    auto layout = rig.processor.getBusesLayout();
    // A pad's bus index is its pad index plus one, here 2 + 1 = 3.
    layout.outputBuses.getReference (3) = juce::AudioChannelSet::disabled(); // pad 2's bus
    rig.processor.releaseResources(); // as a host does before it changes the buses
    ASSERT_TRUE (rig.processor.setBusesLayout (layout));
    rig.tick();
    // The parameter stays on while the bus is off, so the pad has to show the two separately.
    EXPECT_TRUE (rig.pad (2).ownOut);
    EXPECT_FALSE (rig.pad (2).busLive);
}

TEST_F (KitEditorTimer, AHitFlashesThePadAndFadesInTenTicks)
{
    // Comes before the hit, so the raised counter is a change between two ticks.
    rig.tick();
    rig.processor.hitCounters[6].fetch_add (1);
    rig.tick();
    EXPECT_FLOAT_EQ (rig.pad (6).flash, 1.0f);
    EXPECT_FLOAT_EQ (rig.pad (5).flash, 0.0f);
    for (int t = 0; t < 10; ++t)
        rig.tick();
    // Ten ticks at 30 Hz take a third of a second. The tolerance allows for float rounding during
    // the fade.
    EXPECT_NEAR (rig.pad (6).flash, 0.0f, 1e-6f);
}

TEST_F (KitEditorTimer, APreviewIsRenderedOnlyWhenTheParametersOrTheSelectionChanged)
{
    rig.tick();
    EXPECT_EQ (rig.editor->getPreviewCount(), 1);
    EXPECT_EQ (rig.editor->getWaveView().padName, rig.processor.kit.pads[0].name);
    EXPECT_GT (rig.editor->getWaveView().hitMs, 0.0);
    rig.tick();
    EXPECT_EQ (rig.editor->getPreviewCount(), 1);

    setParameter (rig.processor, "odaikoTune", 60.0f);
    rig.tick();
    EXPECT_EQ (rig.editor->getPreviewCount(), 2);

    // Moved and moved back between two ticks: the same signature, no new rendering.
    setParameter (rig.processor, "odaikoTune", 70.0f);
    setParameter (rig.processor, "odaikoTune", 60.0f);
    rig.tick();
    EXPECT_EQ (rig.editor->getPreviewCount(), 2);

    // No parameter changes here, so the third rendering is due to the selection alone.
    rig.editor->selectPad (5);
    rig.tick();
    EXPECT_EQ (rig.editor->getPreviewCount(), 3);
    EXPECT_EQ (rig.editor->getWaveView().padName, rig.processor.kit.pads[5].name);

    // A resize is a new zoom of the same layout: the preview is laid out and drawn again, at the
    // layout's width.
    rig.editor->setSize (990, 704);
    // The layout keeps its own width whatever the window's size: 990 / 1100 gives the zoom of 0.9,
    // and 782 * 0.9 = 703.8 rounds to the height of 704.
    EXPECT_EQ (rig.editor->getWidth(), 1100);
    EXPECT_FLOAT_EQ (rig.editor->getZoom(), 0.9f);
    rig.tick();
    EXPECT_EQ (rig.editor->getPreviewCount(), 4);
    // The view is 1100 - 40 = 1060 wide, and 24 of that is not used for columns, which leaves
    // 1036.
    EXPECT_EQ (rig.editor->getWaveView().columns.size(), (size_t) (1100 - 40 - 24));
}

TEST_F (KitEditorTimer, ThePreviewShowsWhatTheHitRenderedWithAndWithoutItsReverbShows)
{
    // Also where the output clips and where a gate shortens the tail.
    for (const auto& [id, value] : { std::pair { "output", 0.0f }, std::pair { "output", 6.0f }, std::pair { "reverbGate", 120.0f } })
    {
        // Values stay set from round to round, so the gate round still runs with the output at 6.
        setParameter (rig.processor, id, value);
        for (int pad = 0; pad < rig.editor->getNumPads(); ++pad)
        {
            rig.editor->selectPad (pad);
            rig.tick();
            const auto& shown = rig.editor->getWaveView();
            KitEditor::WaveView expected;
            // The size has to match before the rendering is set, because the number of columns
            // follows the view's width.
            expected.setSize (shown.getWidth(), shown.getHeight());
            const auto withTail = rig.processor.renderHit (pad, true, 44100.0, 10.0);
            // Only the length of this rendering is used; it tells the view how much of the longer
            // one is the hit itself.
            const auto dry = rig.processor.renderHit (pad, false, 44100.0, 10.0);
            expected.setRendering (withTail, dry.getNumSamples(), shown.padName, shown.padColour);

            const auto where = juce::String (id) + " " + juce::String (value) + ", pad " + juce::String (pad);
            EXPECT_EQ (shown.columns, expected.columns) << where;
            EXPECT_EQ (shown.shownSeconds, expected.shownSeconds) << where;
            EXPECT_EQ (shown.hitMs, expected.hitMs) << where;
            EXPECT_EQ (shown.tailMs, expected.tailMs) << where;
            EXPECT_EQ (shown.peakDb, expected.peakDb) << where;
            EXPECT_EQ (shown.infoText(), expected.infoText()) << where;
        }
    }
}

TEST_F (KitEditorTimer, SelectingAPadOutsideTheKitChangesNothing)
{
    rig.editor->selectPad (3);
    // With eight pads, -1 and 8 are the nearest indices outside the valid range 0 to 7.
    for (int index : { -1, rig.editor->getNumPads(), 99 })
    {
        rig.editor->selectPad (index);
        EXPECT_EQ (rig.editor->getSelectedPad(), 3) << index;
    }
    rig.tick();
    EXPECT_EQ (rig.editor->getWaveView().padName, rig.processor.kit.pads[3].name);
}
