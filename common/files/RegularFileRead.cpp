/*
 * Reads a file into memory through one descriptor. The size from fstat only refuses long files
 * early and sets the first buffer; the loop reads until read() reports the end, and each way out
 * after a successful open passes the close.
 */
#include "common/files/RegularFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    struct stat info {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
        && (unsigned long long) info.st_size <= (unsigned long long) maxBytes)
    {
        // Read one byte more than the limit, so a file that grew since fstat is still refused.
        juce::MemoryBlock data (std::min (maxBytes + 1, (size_t) info.st_size + 4096));
        size_t used = 0;
        for (;;)
        {
            if (used == data.getSize())
            {
                // With a limit of 10000, a file of 100 bytes at fstat that keeps growing gets
                // buffers of 4196, 8392 and 10001 bytes; filling the last one proves it too long.
                if (used > maxBytes)
                    break;
                data.setSize (std::min (maxBytes + 1, used * 2), false);
            }
            const auto got = ::read (fd, static_cast<char*> (data.getData()) + used, data.getSize() - used);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                // Makes the check below fail, so a read error gives nullopt and not part of a
                // file.
                used = maxBytes + 1;
                break;
            }
            if (got == 0)
                break;
            used += (size_t) got;
        }
        if (used <= maxBytes)
        {
            data.setSize (used);
            result = std::move (data);
        }
    }
    ::close (fd);
    return result;
}
