/*
 * Writes new content to a temporary file beside the real target and swaps it in with one rename. A
 * PendingFile goes through create, its writes, finish and commit in that order: writing and
 * finishing need the open descriptor, and commit needs a successful finish. A failing step returns
 * false and records the first error, and the destructor cleans up whatever was not committed.
 * commitAll runs the last step for several files and undoes the earlier renames when one fails.
 */
#include "common/files/PendingFile.h"

#include "common/files/TemporaryFileName.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // The pointer refers to the file's own string, so it is valid only while that File lives
    // unchanged.
    const char* path (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

    std::optional<juce::File> realPath (const juce::File& file)
    {
        char resolved[PATH_MAX];
        if (::realpath (path (file), resolved) == nullptr)
            return std::nullopt;
        return juce::File (juce::String::fromUTF8 (resolved));
    }

    bool isLink (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (path (file), &info) == 0 && S_ISLNK (info.st_mode);
    }

    // Makes a finished rename survive a crash: the folder's entry is on disk too.
    void syncFolder (const juce::File& folder)
    {
        // A failure here is ignored, since the rename has already taken place.
        const int fd = ::open (path (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }
}

juce::File resolvedOutputTarget (const juce::File& target)
{
    if (isLink (target))
        return realPath (target).value_or (target);
    // realpath fails for a file that does not exist yet, so only the folder is resolved: with /out
    // linking to /data, /out/a.wav becomes /data/a.wav.
    if (const auto folder = realPath (target.getParentDirectory()))
        return folder->getChildFile (target.getFileName());
    return target;
}

namespace
{
    // What makes a target impossible to replace by a rename, whatever the permissions.
    juce::String kindProblem (const juce::File& target)
    {
        // Must come before stat, which fails for a dangling link just as for a new file; the
        // rename would then replace the link itself.
        if (isLink (target) && ! realPath (target))
            return "it is a link to a file that does not exist";
        struct stat info {};
        if (::stat (path (resolvedOutputTarget (target)), &info) == 0)
        {
            if (S_ISDIR (info.st_mode))
                return "it is a folder";
            if (! S_ISREG (info.st_mode))
                return "it is not a regular file";
        }
        return {};
    }
}

juce::String outputTargetProblem (const juce::File& target)
{
    if (auto problem = kindProblem (target); problem.isNotEmpty())
        return problem;
    const auto resolved = resolvedOutputTarget (target);
    // A file that does not exist yet needs only the folder's permission, tested below.
    if (resolved.exists() && ::access (path (resolved), W_OK) != 0)
        return "permission denied";
    const auto folder = resolved.getParentDirectory();
    if (! folder.isDirectory())
        return "folder does not exist";
    if (::access (path (folder), W_OK | X_OK) != 0)
        return "permission denied";
    return {};
}

PendingFile::PendingFile (const juce::File& t) : target (t) {}

PendingFile::~PendingFile()
{
    if (! committed)
        removeTemporary();
}

void PendingFile::removeTemporary()
{
    if (descriptor >= 0)
        ::close (descriptor);
    descriptor = -1;
    if (temporary != juce::File())
        ::unlink (path (temporary));
    // Released after the file is gone, so an interrupting signal never leaves it behind.
    registration.reset();
    temporary = juce::File();
}

// Keeps the first error, so a later step that fails as a consequence cannot hide the cause. The
// result is false, for callers to return directly.
bool PendingFile::fail (const juce::String& reason)
{
    if (error.isEmpty())
        error = "cannot write " + target.getFullPathName() + (reason.isEmpty() ? juce::String() : ": " + reason);
    return false;
}

bool PendingFile::failFromErrno()
{
    return fail (juce::String::fromUTF8 (std::strerror (errno)));
}

bool PendingFile::create()
{
    // finish() resets the descriptor, so the finished flag is needed to catch a second call after
    // it.
    if (descriptor >= 0 || finished)
        return fail ("created twice");
    if (const auto problem = kindProblem (target); problem.isNotEmpty())
        return fail (problem);
    // Resolved before the temporary is named, so that it lands in the real file's folder, where a
    // rename can replace that file.
    target = resolvedOutputTarget (target);

    struct stat info {};
    const bool replacing = ::stat (path (target), &info) == 0;
    const mode_t mode = replacing ? (mode_t) (info.st_mode & 07777) : (mode_t) 0644;

    // O_EXCL refuses a name already in use; only that case is tried again, up to eight times.
    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt)
    {
        temporary = temporaryFileName::besideTarget (target);
        // Registered before the file exists, so a signal arriving meanwhile still removes it.
        registration.emplace (temporary);
        descriptor = ::open (path (temporary), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0)
    {
        // Saved because the clean-up may change errno. Clearing temporary matters when the name
        // was taken: the destructor would otherwise unlink a file that this object did not create.
        const int cause = errno;
        registration.reset();
        temporary = juce::File();
        errno = cause;
        return failFromErrno();
    }
    // The umask may have taken bits away from the replaced file's mode.
    if (replacing && ::fchmod (descriptor, mode) != 0)
        return failFromErrno();
    return true;
}

bool PendingFile::writeAt (juce::int64 offset, const void* data, size_t bytes)
{
    if (descriptor < 0)
        return fail ({});
    const auto* p = static_cast<const char*> (data);
    // pwrite may accept fewer bytes than asked: if 6 of 10 go out, the next round writes the other
    // 4 at offset + 6. A result of zero counts as failure, or the loop might never end.
    while (bytes > 0)
    {
        const auto n = ::pwrite (descriptor, p, bytes, (off_t) offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? failFromErrno() : fail ("nothing written");
        p += n;
        bytes -= (size_t) n;
        offset += n;
    }
    // Rewriting earlier bytes leaves the size alone: at size 100, 44 bytes at offset 0 keep it at
    // 100, while 20 bytes at offset 90 make it 110.
    size = juce::jmax (size, offset);
    return true;
}

bool PendingFile::write (const void* data, size_t bytes)
{
    return writeAt (size, data, bytes);
}

bool PendingFile::truncate (juce::int64 newSize)
{
    if (descriptor < 0)
        return fail ({});
    if (::ftruncate (descriptor, (off_t) newSize) != 0)
        return failFromErrno();
    // The next write() appends at this new end.
    size = newSize;
    return true;
}

bool PendingFile::finish()
{
    if (descriptor < 0)
        return fail ({});
    // A full disk may only show here, when the last pages go out.
    const bool synced = ::fsync (descriptor) == 0;
    // close() may overwrite the errno that fsync left.
    const int cause = errno;
    const bool closed = ::close (descriptor) == 0;
    // Cleared even when close fails, so removeTemporary does not close the same number again.
    descriptor = -1;
    if (! synced || ! closed)
    {
        errno = synced ? errno : cause;
        return failFromErrno();
    }
    finished = true;
    return true;
}

bool PendingFile::commit()
{
    if (! finished || committed)
        return fail ({});
    // rename() replaces an existing target in one step; JUCE's moveFileTo deletes it first.
    if (std::rename (path (temporary), path (target)) != 0)
        return failFromErrno();
    // Set once the temporary's name is gone, so the destructor has nothing to remove.
    committed = true;
    registration.reset();
    syncFolder (target.getParentDirectory());
    return true;
}

// Works in two passes: first each existing target gets a hard link as backup, then the files are
// committed in order. Each file must already be finished. If A existed, B is new and C fails, A's
// backup is renamed back, B is unlinked and C's target stays as it was.
bool commitAll (const std::vector<PendingFile*>& files, juce::String& error)
{
    struct Kept
    {
        juce::File backup;
        bool existed = false;
    };
    std::vector<Kept> kept (files.size());
    // Parallel to kept, so an interrupting signal removes the backup links too.
    std::vector<std::optional<pendingTemporaryFiles::Registration>> backups (files.size());

    const auto dropBackups = [&] {
        // Unlinks before the registrations go, so no backup is left unregistered while it exists.
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i].backup != juce::File())
                ::unlink (path (kept[i].backup));
        backups.clear();
    };

    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto& target = files[i]->getTarget();
        kept[i].existed = target.existsAsFile();
        // A new target has nothing to back up, and a single file has no earlier commit to undo.
        if (! kept[i].existed || files.size() == 1)
            continue;
        const auto backup = temporaryFileName::besideTarget (target);
        backups[i].emplace (backup);
        if (::link (path (target), path (backup)) == 0)
            kept[i].backup = backup;
    }

    for (size_t i = 0; i < files.size(); ++i)
    {
        if (files[i]->commit())
            continue;
        error = files[i]->getError();
        // Stops before i, because the commit that failed did not replace its target.
        for (size_t j = 0; j < i; ++j)
        {
            const auto& target = files[j]->getTarget();
            if (kept[j].backup != juce::File())
            {
                if (std::rename (path (kept[j].backup), path (target)) == 0)
                    kept[j].backup = juce::File();
            }
            else if (! kept[j].existed)
                ::unlink (path (target));
        }
        dropBackups();
        return false;
    }
    dropBackups();
    return true;
}

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    PendingFile file (target);
    // With size 0 the write loop does not run, and an empty file replaces the target.
    return file.create() && file.write (data, size) && file.finish() && file.commit();
}

bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream document;
    xml.writeTo (document, {});
    return writeFileAtomically (target, document.getData(), document.getDataSize());
}
