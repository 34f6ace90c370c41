# Every source file of the product, by layer. Adding a file is one line in its layer's list;
# nothing is globbed. The layers depend downwards only (editor -> plugin -> core), which the
# "layering" test checks (cmake/CheckLayering.cmake).

# core: the kit's data and the DSP, on plain parameter values. Compiles against juce_core and
# juce_audio_basics only (the check also allows juce_graphics, for juce::Colour).
set(ODACHRON_CORE_SOURCES
    kit/KitTypes.h
    kit/PadTable.h
    kit/PadTable.cpp
    kit/FactoryPresets.cpp
    kit/SwellLength.h
    common/AtomicFileWrite.h
    common/AtomicFileWrite.cpp
    common/PendingFile.h
    common/PendingFile.cpp
    common/PendingTemporaryFiles.h
    common/PendingTemporaryFiles.cpp
    common/HomeFolder.h
    common/HomeFolder.cpp
    common/TemporaryFileName.h
    common/TemporaryFileName.cpp
    common/StaleTemporaryFiles.h
    common/StaleTemporaryFiles.cpp
    common/IdPool.h
    common/IdPool.cpp
    common/ParameterScheme.h
    engine/EngineOutputs.h
    engine/FiniteSamples.h
    engine/HitRenderer.h
    engine/HitRenderer.cpp
    engine/KitEngine.h
    engine/ModelMath.h
    engine/Models.h
    engine/ModelsImpact.cpp
    engine/ModelsStruck.cpp
    engine/ModelsSwell.cpp
    engine/OdachronEngine.h
    engine/OdachronEngine.cpp
    engine/OutputStage.h
    engine/PadChain.h
    engine/PadChain.cpp
    engine/LowPassBlocks.h
    engine/LowPassBlocks.cpp
    engine/PadParams.h
    engine/PadParams.cpp
    engine/ParameterCache.h
    engine/ParameterCache.cpp
    engine/ParameterValues.h
    engine/RollState.h
    engine/RollState.cpp
    engine/SharedReverb.h
    engine/SharedReverb.cpp
    engine/StereoReverb.h
    engine/StereoReverb.cpp
    engine/ReverbVectors.h
    engine/ReverbStages.h
    engine/ReverbSse2.cpp
    engine/ReverbAvx2.cpp
    engine/Svf.h
    engine/SvfState.h
    engine/TailTrim.h
    engine/TailTrim.cpp
    engine/Voice.h
    engine/InitialiseVoice.cpp
    engine/VoiceKernels.h
    engine/VoiceKernelState.h
    engine/VoiceKernelBasics.h
    engine/VoiceKernel.h
    engine/VoiceKernelSelect.cpp
    engine/VoiceKernelSse2.cpp
    engine/VoiceKernelAvx2.cpp
    engine/SwellKernel.h
    engine/SwellKernelSse2.cpp
    engine/SwellKernelAvx2.cpp)

# The one-sample-at-a-time voice rendering, a core-layer library that only the tests and the
# benchmarks link: the reference the voice kernels are measured against.
set(ODACHRON_REFERENCE_SOURCES
    engine/reference/ReferenceModels.h
    engine/reference/VoiceParts.h
    engine/reference/ReferenceVoiceRender.cpp
    engine/reference/StruckSample.cpp
    engine/reference/ImpactSample.cpp
    engine/reference/SwellSample.cpp)

# plugin: the processor, note map, state, presets, the parameter layout, the adapter from the
# parameter tree to the engine, and the kit definition that composes kit, layout and engine.
set(ODACHRON_PLUGIN_SOURCES
    kit/KitDefinition.h
    kit/KitDefinition.cpp
    kit/DemoGroove.h
    kit/DemoGroove.cpp
    common/MasterParameters.h
    common/MasterParameters.cpp
    common/ParameterBuilders.h
    common/ParameterBuilders.cpp
    common/ParameterLayout.h
    common/ParameterLayout.cpp
    common/ParameterState.h
    common/ParameterState.cpp
    common/RegularFileRead.h
    common/RegularFileRead.cpp
    common/ValueText.h
    common/ValueText.cpp
    common/WavFile.h
    common/WavFile.cpp
    common/XmlGuard.h
    common/XmlGuard.cpp
    plugin/EditorFactory.h
    plugin/FiniteParameterGuard.h
    plugin/FiniteParameterGuard.cpp
    plugin/FixedPlayHead.h
    plugin/HostSafety.cpp
    plugin/KitProcessor.h
    plugin/KitProcessor.cpp
    plugin/MidiEvent.h
    plugin/MidiFileEvents.h
    plugin/MidiFileEvents.cpp
    plugin/NoteEntry.h
    plugin/NoteMap.cpp
    plugin/OfflineHost.h
    plugin/OfflineHost.cpp
    plugin/PlainValue.h
    plugin/PluginEntry.cpp
    plugin/PluginState.cpp
    plugin/PresetSelection.h
    plugin/PresetSelection.cpp
    plugin/ProcessBlock.cpp
    plugin/RenderHit.cpp
    plugin/StateBlob.h
    plugin/StateBlob.cpp
    plugin/TreeParameterValues.h
    plugin/TreeParameterValues.cpp
    presets/CurrentPreset.h
    presets/PresetFileWalk.h
    presets/PresetFileWalk.cpp
    presets/PresetManager.h
    presets/PresetManager.cpp
    presets/PresetName.h
    presets/PresetName.cpp)

# editor: the plug-in window, editor/ and the preset bar with its menu.
set(ODACHRON_EDITOR_SOURCES
    editor/ControlPage.h
    editor/ControlPage.cpp
    editor/DrumLookAndFeel.h
    editor/DrumLookAndFeel.cpp
    editor/EditorFactory.cpp
    editor/EditorZoom.h
    editor/EditorZoom.cpp
    editor/Fonts.h
    editor/Fonts.cpp
    editor/KitEditor.h
    editor/KitEditor.cpp
    editor/KitEditorDragTile.h
    editor/KitEditorDragTile.cpp
    editor/KitEditorExport.h
    editor/KitEditorExport.cpp
    editor/KitEditorNotesPopup.h
    editor/KitEditorNotesPopup.cpp
    editor/KitEditorPad.h
    editor/KitEditorPad.cpp
    editor/KitEditorPoll.cpp
    editor/KitEditorWaveView.h
    editor/KitEditorWaveView.cpp
    editor/NoteNames.cpp
    editor/Palette.h
    editor/ScaledCallOutBox.h
    editor/ScaledCallOutBox.cpp
    editor/ToggleListPopup.h
    editor/ToggleListPopup.cpp
    editor/WindowManagerAtoms.h
    editor/WindowManagerAtoms.cpp
    editor/WrappedLabel.h
    editor/WrappedLabel.cpp
    presets/PresetBar.h
    presets/PresetBar.cpp
    presets/PresetDialog.h
    presets/PresetDialog.cpp
    presets/PresetMenu.h
    presets/PresetMenu.cpp)

# Command-line programs and benchmarks, over the plugin layer.
set(ODACHRON_RENDER_TOOL_SOURCES
    tools/render/BufferStats.h
    tools/render/CommandLine.h
    tools/render/CommandLine.cpp
    tools/render/Commands.h
    tools/render/DemoCommand.cpp
    tools/render/HitCommand.cpp
    tools/render/ListingCommands.cpp
    tools/render/Main.cpp
    tools/render/MidiCommand.cpp
    tools/render/OutOfMemory.cpp
    tools/render/OutputChecks.h
    tools/render/OutputChecks.cpp
    tools/render/PadArgument.h
    tools/render/PadArgument.cpp
    tools/render/ParameterSettings.h
    tools/render/ParameterSettings.cpp
    tools/render/ProgressBar.h
    tools/render/ProgressBar.cpp
    tools/render/RenderJob.h
    tools/render/RenderJob.cpp
    tools/render/SnapshotCommand.cpp
    tools/render/TrimmedWavFiles.h
    tools/render/TrimmedWavFiles.cpp)

# The golden renders' checker and writer (tests/fixtures/golden).
set(ODACHRON_GOLDEN_TOOL_SOURCES
    tools/golden/GoldenCases.h
    tools/golden/GoldenCases.cpp
    tools/golden/GoldenFixtures.h
    tools/golden/GoldenFixtures.cpp
    tools/golden/GoldenParameters.h
    tools/golden/GoldenParameters.cpp
    tools/golden/Main.cpp)

set(ODACHRON_BENCHMARK_SOURCES
    bench/CrowdedMidiBenchmark.cpp
    bench/DemoBenchmark.cpp
    bench/EditorPreviewBenchmarks.cpp
    bench/EditorRepaintBenchmark.cpp
    bench/EngineBenchmarks.cpp)

# Folders whose every .cpp and .h must be in one of the lists above (checked by "layering").
set(ODACHRON_LAYER_FOLDERS kit common engine plugin presets editor tools bench)
