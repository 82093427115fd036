#include "settings/UserFiles.h"

#include <algorithm>

#if ! JUCE_WINDOWS
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace vigila
{
    std::optional<std::string> readRegularFile (const juce::File& file, juce::int64 maxBytes)
    {
        // A FIFO would wait for a writer and a device such as /dev/zero never ends, while the
        // file system gives both a size of 0: so the file is opened without waiting, checked on
        // its open descriptor (nothing can be swapped in between), and read up to one byte past
        // the limit, whatever it claims.
        const auto limit = static_cast<size_t> (std::max<juce::int64> (maxBytes, 0));
        std::string bytes;
#if JUCE_WINDOWS
        juce::FileInputStream in (file);

        if (! file.existsAsFile() || ! in.openedOk())
            return std::nullopt;

        bytes.resize (limit + 1);
        const auto size = in.read (bytes.data(), static_cast<int> (bytes.size()));

        if (size < 0)
            return std::nullopt;

        bytes.resize (static_cast<size_t> (size));
#else
        const int descriptor =
            ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        if (descriptor < 0)
            return std::nullopt;

        struct stat status = {};

        if (fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        {
            ::close (descriptor);
            return std::nullopt;
        }

        bytes.resize (std::min (static_cast<size_t> (std::max<off_t> (status.st_size, 0)), limit) + 1);
        size_t size = 0;
        bool isReadable = true;

        while (size <= limit)
        {
            if (size == bytes.size())
                bytes.resize (std::min (2 * size, limit + 1));

            const auto count = ::read (descriptor, bytes.data() + size, bytes.size() - size);

            if (count > 0)
                size += static_cast<size_t> (count);
            else if (count == 0)
                break;
            else if (errno != EINTR)
            {
                isReadable = false;
                break;
            }
        }

        ::close (descriptor);

        if (! isReadable)
            return std::nullopt;

        bytes.resize (size);
#endif
        if (bytes.size() > limit)
            return std::nullopt;

        return bytes;
    }

    bool replaceFileContents (const juce::File& target, const void* bytes, size_t size)
    {
        // A folder in the file's place is never the file: some systems' replace calls (wine's
        // ReplaceFile) would put the file there and lose what the folder held.
        if (target.isDirectory())
            return false;

        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk() || ! out.write (bytes, size))
                return false;

            // A stream reports a failed write at the latest when it flushes; a short one, as a
            // disk that fills up mid-way gives, it does not report at all.
            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        if (temporary.getFile().getSize() != static_cast<juce::int64> (size))
            return false;

        return temporary.overwriteTargetFileWithTemporary();
    }

    bool replaceWithXml (const juce::File& target, const juce::XmlElement& document)
    {
        juce::MemoryOutputStream text;
        document.writeTo (text);
        return replaceFileContents (target, text.getData(), text.getDataSize());
    }

    std::optional<juce::File> fileNamedInside (const juce::File& folder, const juce::String& fileName)
    {
        const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);

        if (fileName.isEmpty() || fileName == "." || fileName == ".." || file.getParentDirectory() != folder
            || file.getFileName() != fileName)
            return std::nullopt;

        return file;
    }
} // namespace vigila
