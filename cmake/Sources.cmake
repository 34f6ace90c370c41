# Every source file, folder by folder: adding a file is one line in its folder's list; nothing
# is globbed. A folder holds the files of one layer, which cmake/FolderLayers.cmake names; the
# build's lists by layer below come from there, and the "layering" test checks against the same
# table that every include goes downwards (editor -> plugin -> core) and that no file is left out.
include(FolderLayers)

set(ODACHRON_SOURCE_FOLDERS)

# odachron_folder(<folder> <file>...): the files directly in <folder>.
macro(odachron_folder folder)
    list(APPEND ODACHRON_SOURCE_FOLDERS "${folder}")
    set(ODACHRON_FOLDER_FILES_${folder} ${ARGN})
endmacro()

# Sets <out> to the files of <folder>, as paths from the root.
function(odachron_files_in_folder folder out)
    list(TRANSFORM ODACHRON_FOLDER_FILES_${folder} PREPEND "${folder}/" OUTPUT_VARIABLE files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# Sets <out> to the files of every folder of <layer>, as paths from the root.
function(odachron_files_of_layer layer out)
    set(all)
    foreach(folder IN LISTS ODACHRON_SOURCE_FOLDERS)
        odachron_layer_of_folder("${folder}" folder_layer)
        if(folder_layer STREQUAL layer)
            odachron_files_in_folder("${folder}" files)
            list(APPEND all ${files})
        endif()
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# The kit's data: the pad table, its types and the factory presets.
odachron_folder(kit
    FactoryPresets.cpp
    KitParameters.h
    KitParameters.cpp
    KitTypes.h
    PadTable.h
    PadTable.cpp)

# The kit definition, which composes the kit's data with the plug-in's parameter layout and
# the engine factory, and the demo groove written for it.
odachron_folder(kit/plugin
    DemoGroove.h
    DemoGroove.cpp
    KitDefinition.h
    KitDefinition.cpp)

# The parameter table and the ID pool.
odachron_folder(common
    IdPool.h
    IdPool.cpp
    ParameterScheme.h)

# Files written whole or not at all, guarded reads of XML and WAV files.
odachron_folder(common/files
    HomeFolder.h
    HomeFolder.cpp
    PendingFile.h
    PendingFile.cpp
    PendingTemporaryFiles.h
    PendingTemporaryFiles.cpp
    RegularFileRead.h
    RegularFileRead.cpp
    StaleTemporaryFiles.h
    StaleTemporaryFiles.cpp
    TemporaryFileName.h
    TemporaryFileName.cpp
    WavFile.h
    WavFile.cpp
    XmlGuard.h
    XmlGuard.cpp)

# The JUCE parameters built from the parameter table, their value texts and saved state.
odachron_folder(common/plugin
    MasterParameters.h
    MasterParameters.cpp
    ParameterBuilders.h
    ParameterBuilders.cpp
    ParameterLayout.h
    ParameterLayout.cpp
    ParameterState.h
    ParameterState.cpp
    TextToValue.h
    TextToValue.cpp
    ValueText.h
    ValueText.cpp)

# The engine interface, the taiko engine and its output stage.
odachron_folder(engine
    EngineOutputs.h
    FiniteSamples.h
    KitEngine.h
    OdachronEngine.h
    OdachronEngine.cpp
    OutputStage.h)

odachron_folder(engine/parameters
    MasterValues.h
    PadParams.h
    PadParams.cpp
    ParameterCache.h
    ParameterCache.cpp
    ParameterValues.h)

odachron_folder(engine/voices
    RollState.h
    RollState.cpp
    Voice.h
    VoiceKernels.h
    VoiceKernelState.h)

odachron_folder(engine/models
    ModelMath.h
    Models.h
    ModelsImpact.cpp
    ModelsStruck.cpp
    ModelsSwell.cpp
    SwellKernel.inl
    SwellKernelAvx2.cpp
    SwellKernelSse2.cpp
    VoiceKernel.inl
    VoiceKernelAvx2.cpp
    VoiceKernelChunks.inl
    VoiceKernelNoise.inl
    VoiceKernelOutput.inl
    VoiceKernelPartials.inl
    VoiceKernelRandom.inl
    VoiceKernelSse2.cpp
    VoiceKernelVectors.inl)

# The one-sample-at-a-time voice rendering: a core library that only the tests and the
# benchmarks link, the reference the voice kernels are measured against.
odachron_folder(engine/models/reference
    ImpactSample.cpp
    ReferenceModels.h
    ReferenceVoiceRender.cpp
    StruckSample.cpp
    SwellSample.cpp
    VoiceParts.h)

odachron_folder(engine/simd
    EngineKernels.h
    EngineKernels.cpp
    Transpose.inl
    VoiceKernelBasics.inl)

odachron_folder(engine/filters
    LowPassBlocks.h
    LowPassBlocks.cpp
    Svf.h
    SvfState.h)

odachron_folder(engine/chain
    PadChain.h
    PadChain.cpp)

odachron_folder(engine/reverb
    ReverbAvx2.cpp
    ReverbSse2.cpp
    ReverbSettings.h
    ReverbStages.inl
    ReverbVectors.h
    SharedReverb.h
    SharedReverb.cpp
    StereoReverb.h
    StereoReverb.cpp)

odachron_folder(engine/render
    HitRenderer.h
    HitRenderer.cpp
    TailTrim.h
    TailTrim.cpp)

# The processor, its block processing, note map and state, and the offline host.
odachron_folder(plugin
    FiniteParameterGuard.h
    FiniteParameterGuard.cpp
    FixedPlayHead.h
    HostSafety.cpp
    KitProcessor.h
    KitProcessor.cpp
    MidiEvent.h
    MidiFileEvents.h
    MidiFileEvents.cpp
    NoteEntry.h
    NoteMap.cpp
    OfflineHost.h
    OfflineHost.cpp
    ParameterChangeCounts.h
    ParameterChangeCounts.cpp
    PlainValue.h
    PluginState.cpp
    PresetSelection.h
    PresetSelection.cpp
    ProcessBlock.cpp
    TreeParameterValues.h
    TreeParameterValues.cpp)

# Preset files on disk.
odachron_folder(presets
    CurrentPreset.h
    PresetFileWalk.h
    PresetFileWalk.cpp
    PresetManager.h
    PresetManager.cpp)

# The preset bar, its menu and its dialog.
odachron_folder(presets/editor
    PresetBar.h
    PresetBar.cpp
    PresetDialog.h
    PresetDialog.cpp
    PresetMenu.h
    PresetMenu.cpp)

# The plug-in window.
odachron_folder(editor
    ControlPage.h
    ControlPage.cpp
    DrumLookAndFeel.h
    DrumLookAndFeel.cpp
    EditorZoom.h
    EditorZoom.cpp
    KitEditor.h
    KitEditor.cpp
    KitEditorDragTile.h
    KitEditorDragTile.cpp
    KitEditorExport.h
    KitEditorExport.cpp
    KitEditorNotesPopup.h
    KitEditorNotesPopup.cpp
    KitEditorPad.h
    KitEditorPad.cpp
    KitEditorPoll.cpp
    KitEditorWaveView.h
    KitEditorWaveView.cpp
    MessageLoopTimer.h
    MessageLoopTimer.cpp
    NoteNames.cpp
    Palette.h
    ParameterMoves.h
    ParameterMoves.cpp
    ParameterTreeFlush.h
    ParameterTreeFlush.cpp
    ScaledCallOutBox.h
    ScaledCallOutBox.cpp
    StandaloneApp.cpp
    ToggleListPopup.h
    ToggleListPopup.cpp
    UncoveredRepaint.h
    UncoveredRepaint.cpp
    WindowManagerAtoms.h
    WindowManagerAtoms.cpp
    WindowPacer.h
    WindowPacer.cpp
    WindowRepaintRate.h
    WindowRepaintRate.cpp
    WrappedLabel.h
    WrappedLabel.cpp)

# The command-line renderer.
odachron_folder(tools/render
    BufferStats.h
    CommandLine.h
    CommandLine.cpp
    Commands.h
    DemoCommand.cpp
    HitCommand.cpp
    ListingCommands.cpp
    Main.cpp
    MidiCommand.cpp
    NoteChoice.h
    NoteChoice.cpp
    OutOfMemory.cpp
    OutputChecks.h
    OutputChecks.cpp
    PadArgument.h
    PadArgument.cpp
    ParameterSettings.h
    ParameterSettings.cpp
    ProgressBar.h
    ProgressBar.cpp
    RenderJob.h
    RenderJob.cpp
    SnapshotCommand.cpp
    TrimmedWavFiles.h
    TrimmedWavFiles.cpp)

# The golden renders' checker and writer (tests/fixtures/golden).
odachron_folder(tools/golden
    GoldenCases.h
    GoldenCases.cpp
    GoldenFixtures.h
    GoldenFixtures.cpp
    GoldenParameters.h
    GoldenParameters.cpp
    Main.cpp)

# The benchmarks.
odachron_folder(bench
    CrowdedMidiBenchmark.cpp
    DemoBenchmark.cpp
    EditorPreviewBenchmarks.cpp
    EditorRepaintBenchmark.cpp
    EngineBenchmarks.cpp)

# The build's lists. core: the kit's data and the DSP, on plain parameter values, compiled
# against juce_core and juce_audio_basics only (the check also allows juce_graphics, for
# juce::Colour), without the reference rendering; plugin and editor: the plug-in's own code; the
# tools and the benchmarks: a program each.
odachron_files_of_layer(core ODACHRON_CORE_SOURCES)
odachron_files_of_layer(plugin ODACHRON_PLUGIN_SOURCES)
odachron_files_of_layer(editor ODACHRON_EDITOR_SOURCES)
odachron_files_in_folder(engine/models/reference ODACHRON_REFERENCE_SOURCES)
list(REMOVE_ITEM ODACHRON_CORE_SOURCES ${ODACHRON_REFERENCE_SOURCES})
odachron_files_in_folder(tools/render ODACHRON_RENDER_TOOL_SOURCES)
odachron_files_in_folder(tools/golden ODACHRON_GOLDEN_TOOL_SOURCES)
odachron_files_in_folder(bench ODACHRON_BENCHMARK_SOURCES)
