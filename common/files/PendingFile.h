#pragma once

#include "common/files/PendingTemporaryFiles.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A file written in full before it replaces its target. The data goes to a hidden temporary
    in the target's folder (temporaryFileName), which commit() renames over the target in one
    step, so the target is always either the old file or the complete new one. Without a commit
    the temporary is removed, also when the program is interrupted (pendingTemporaryFiles).

    A target that is a symbolic link is written through: its final target is replaced and the
    link stays. A target that exists and is not a regular file (a folder, FIFO, device) is
    refused. A replaced file keeps its permissions; a new one gets 0644 less the umask. */
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();

    /** Creates the temporary. False, with getError() set, when the target cannot be written. */
    bool create();

    /** Appends at the end of what was written. */
    bool write (const void* data, size_t size);

    /** Writes over bytes already written, or past them. */
    bool writeAt (juce::int64 offset, const void* data, size_t size);

    /** Cuts the data to size bytes. */
    bool truncate (juce::int64 size);

    /** Writes the data through to the disk and closes the temporary. */
    bool finish();

    /** Renames the finished temporary over the target. */
    bool commit();

    /** The file that commit() replaces: the target with any link followed, once created. */
    const juce::File& getTarget() const noexcept { return target; }
    juce::int64 getSize() const noexcept { return size; }

    /** "cannot write <target>: <reason>" after a failure, else empty. */
    const juce::String& getError() const noexcept { return error; }

private:
    friend bool commitAll (const std::vector<PendingFile*>&, juce::String&);

    bool fail (const juce::String& reason);
    bool failFromErrno();
    void removeTemporary();

    juce::File target, temporary;
    std::optional<pendingTemporaryFiles::Registration> registration;
    int descriptor = -1;
    juce::int64 size = 0;
    bool finished = false, committed = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};

/** Commits every file, all or none: when a rename fails, the targets already replaced get
    their old files back (kept as hard links meanwhile, where the file system has them) and the
    new ones are removed. False with the failing file's error. */
bool commitAll (const std::vector<PendingFile*>& files, juce::String& error);

/** What follows "cannot write <file>" when the target cannot be written, for checking a target
    before a long render: a missing folder, a link to nothing, a target that is not a regular
    file, no permission to write the file or its folder. Empty when writing looks possible.
    (PendingFile::create refuses only the kinds of target a rename cannot replace; a read-only
    file is replaced as before, since only its folder's permission matters to a rename.) */
juce::String outputTargetProblem (const juce::File& target);

/** The target with a symbolic link at its end followed to the file it names (which may not
    exist yet), and its folder's links resolved; the target itself when that fails. */
juce::File resolvedOutputTarget (const juce::File& target);

/** Writes size bytes of data to target through a PendingFile, so target is either the old file
    or the complete new one: links are written through, a target that is not a regular file is
    refused, a replaced file keeps its permissions. False when anything fails; the temporary
    file is removed then, and also when a program that asked for it
    (pendingTemporaryFiles::removeOnInterrupt) is interrupted during the write. */
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

/** The same for an XML document, written with the XML declaration. */
bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target);
