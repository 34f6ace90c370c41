/*
 * Checks a planned render's files before anything is written. outputsProblem finds outputs that
 * would overwrite an input or each other, or whose target cannot be written, and freeSpaceProblem
 * compares the expected sizes with the space left on each volume. Both resolve links first, so
 * they judge the real destination, and both return the first problem as text, or an empty string.
 * The answers describe the moment of the call, so the later writes can still fail.
 */
#include "OutputChecks.h"

#include "common/files/PendingFile.h"

#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace
{
    /** The same key for two names of one file: its device and inode once it exists, else the
        path with the links of its folder resolved. */
    struct Identity
    {
        juce::String path;
        dev_t device = 0;
        ino_t inode = 0;
        // device and inode have meaning only when this is true.
        bool exists = false;

        bool operator== (const Identity& other) const
        {
            // Two existing files are compared by inode, so hard links with different names count
            // as one file. If either is absent there is no inode to compare, and the resolved
            // paths decide.
            return exists && other.exists ? device == other.device && inode == other.inode : path == other.path;
        }
    };

    Identity identityOf (const juce::File& file)
    {
        Identity id;
        const auto resolved = resolvedOutputTarget (file);
        id.path = resolved.getFullPathName();
        struct stat info {};
        if (::stat (id.path.toRawUTF8(), &info) == 0)
        {
            id.exists = true;
            id.device = info.st_dev;
            id.inode = info.st_ino;
        }
        return id;
    }

    /** The nearest folder at or above file's folder that exists: where it will be created. */
    juce::File existingFolderOf (const juce::File& file)
    {
        auto folder = resolvedOutputTarget (file).getParentDirectory();
        // Climbs until a folder exists: for /data/new/sub/a.wav with only /data present, it
        // returns /data. The root is its own parent, which ends the loop.
        while (! folder.isDirectory() && folder != folder.getParentDirectory())
            folder = folder.getParentDirectory();
        return folder;
    }
}

juce::String outputsProblem (const std::vector<RenderFile>& inputs, const std::vector<RenderFile>& outputs)
{
    std::vector<Identity> inputIds, outputIds;
    for (const auto& input : inputs)
        inputIds.push_back (identityOf (input.file));
    for (size_t o = 0; o < outputs.size(); ++o)
    {
        const auto& output = outputs[o];
        // Keeps outputIds in step with outputs, so that index o is valid in the comparisons below.
        outputIds.push_back (identityOf (output.file));
        for (size_t i = 0; i < inputs.size(); ++i)
            if (outputIds[o] == inputIds[i])
                return output.role + " would be written over " + inputs[i].role + " " + inputs[i].file.getFullPathName();
        // Looking only at earlier outputs compares each pair once and never an output with itself.
        for (size_t earlier = 0; earlier < o; ++earlier)
            if (outputIds[o] == outputIds[earlier])
                return outputs[earlier].role + " and " + output.role + " would both be written to "
                       + output.file.getFullPathName();
    }
    for (const auto& output : outputs)
        if (! output.folderMadeLater || output.file.getParentDirectory().isDirectory())
            if (const auto problem = outputTargetProblem (output.file); problem.isNotEmpty())
                return "cannot write " + output.file.getFullPathName() + ": " + problem;
    return {};
}

juce::String freeSpaceProblem (const std::vector<RenderFile>& outputs)
{
    struct Volume
    {
        juce::File folder;
        juce::int64 needed = 0;
        juce::int64 available = 0;
    };
    // Keyed by device, because outputs in different folders can share one volume. Two files of 300
    // MB each on a volume with 500 MB free would pass singly, but their sum of 600 MB is refused.
    std::map<dev_t, Volume> volumes;
    for (const auto& output : outputs)
    {
        const auto folder = existingFolderOf (output.file);
        struct stat info {};
        struct statvfs space {};
        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0
            || ::statvfs (folder.getFullPathName().toRawUTF8(), &space) != 0)
            continue; // the write itself will say what is wrong
        auto& volume = volumes[info.st_dev];
        // operator[] creates an empty entry on first use, so an empty folder marks a new volume.
        // Free space is read once per volume, and the first folder met stands for it in the
        // message.
        if (volume.folder == juce::File())
        {
            volume.folder = folder;
            // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Both
            // are widened before multiplying to avoid overflow in a narrower type.
            volume.available = (juce::int64) space.f_bavail * (juce::int64) space.f_frsize;
        }
        volume.needed += output.bytes;
    }
    for (const auto& [device, volume] : volumes)
        if (volume.needed > volume.available)
            return "not enough free space in " + volume.folder.getFullPathName() + ": the render needs up to "
                   + juce::File::descriptionOfSizeInBytes (volume.needed) + ", "
                   + juce::File::descriptionOfSizeInBytes (volume.available) + " are free";
    return {};
}
