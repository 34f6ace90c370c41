// The Standalone application: JUCE's own Standalone window around the plug-in, with two things
// JUCE's default application lacks. Its settings file is checked with our guarded parse before
// JUCE reads it (JUCE's parser hangs or overflows its stack on some files), and a first start
// zooms the editor so that the whole window fits the screen it opens on.
#include "editor/EditorZoom.h"
#include "editor/KitEditor.h"
#include "editor/WindowManagerAtoms.h"
#include "common/files/XmlGuard.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    /** The Standalone's settings file (JUCE's PropertiesFile, which JUCE parses with its own XML
        parser, unguarded), checked before JUCE reads it. A file our guarded parse refuses (hostile,
        broken, too large, not a regular file) is moved aside to the same name with ".broken"
        added, replacing an older one, so the app starts with its defaults and the user keeps the
        file. Returns where the file went, or File() when it stayed (missing, or fine). */
    juce::File setAsideUnreadableSettings (const juce::File& settings)
    {
        if (! settings.exists() && ! settings.isSymbolicLink())
            return {};
        if (parseGuardedXmlFile (settings) != nullptr)
            return {};

        const auto brokenFile = settings.getSiblingFile (settings.getFileName() + ".broken");
        if (brokenFile.isDirectory())
            brokenFile.deleteRecursively();
        // rename(2) replaces a file in its way, and moves a link, a FIFO or a folder as it is.
        if (std::rename (settings.getFullPathName().toRawUTF8(), brokenFile.getFullPathName().toRawUTF8()) != 0)
            return {};
        return brokenFile;
    }

    class StandaloneApp : public juce::JUCEApplication
    {
    public:
        StandaloneApp()
        {
            // As JUCE's own Standalone: ~/.config/<name>.settings
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.osxLibrarySubFolder = "Application Support";
            options.folderName = "~/.config";
            properties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            ensureWindowManagerAtoms();
            setAsideUnreadableSettings (options.getDefaultFile());
            window = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                properties.getUserSettings(), false);
            fitOnScreen();
            window->setVisible (true);
        }

        void shutdown() override
        {
            window = nullptr;
            properties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->pluginHolder->savePluginState();
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100, [] {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
                return;
            }
            quit();
        }

    private:
        /** Without a zoom of the user's own, the largest step at which the whole window fits
            the usable area of its display; then the window is kept inside that area. */
        void fitOnScreen()
        {
            auto* processor = window->getAudioProcessor();
            auto* editor = processor != nullptr ? dynamic_cast<KitEditor*> (processor->getActiveEditor()) : nullptr;
            const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getBounds());
            if (editor == nullptr || display == nullptr)
                return;

            if (! editor->hasSavedZoom())
            {
                const auto drawn = editor->getBoundsInParent();
                const juce::Point<int> frame { window->getWidth() - drawn.getWidth(), window->getHeight() - drawn.getHeight() };
                const juce::Point<int> atFullSize { editor->getWidth() + frame.x, editor->getHeight() + frame.y };
                editor->setZoom (editorZoom::largestFittingStep (display->userArea, atFullSize), false);
            }
            window->setBounds (window->getBounds().constrainedWithin (display->userArea));
        }

        juce::PropertiesFile::Options options;
        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
