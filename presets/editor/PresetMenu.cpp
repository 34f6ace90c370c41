/*
 * Gathers neighbouring names of one folder in a pending submenu, which goes to the root when the
 * folder changes, a top-level name comes or the list ends.
 */
#include "presets/editor/PresetMenu.h"

juce::PopupMenu buildPresetMenu (const juce::StringArray& names, const juce::String& current)
{
    juce::PopupMenu root, pending;
    juce::String pendingFolder;
    bool pendingHasItems = false;

    auto flush = [&]
    {
        if (pendingHasItems)
            root.addSubMenu (pendingFolder, pending, true);
        // pendingFolder is left as it is: "A/x", "b", "A/y" still gives two submenus titled A, as
        // the second one starts from this emptied menu.
        pending.clear();
        pendingHasItems = false;
    };

    for (int i = 0; i < names.size(); ++i)
    {
        const auto& name = names[i];
        const auto slash = name.lastIndexOfChar ('/');
        const auto folder = slash < 0 ? juce::String() : name.substring (0, slash);
        const auto leaf = slash < 0 ? name : name.substring (slash + 1);
        const bool ticked = name == current;

        if (folder.isNotEmpty())
        {
            if (folder != pendingFolder)
            {
                flush();
                pendingFolder = folder;
            }
            pending.addItem (i + 1, leaf, true, ticked);
            pendingHasItems = true;
        }
        else
        {
            flush();
            root.addItem (i + 1, leaf, true, ticked);
        }
    }
    flush();

    if (names.isEmpty())
        root.addItem (1, "(no saved presets yet)", false, false);
    return root;
}
