// Any bytes as a theme file, as users pass them to one another: the reader must never fail or
// hang, and a theme it accepts must hold a short name and eight opaque colours.

#include "appearance/ThemeFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    std::string& folder()
    {
        static std::string path;
        return path;
    }

    void removeFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder(), ignored);
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    folder() = (std::filesystem::temp_directory_path() / "vigila-fuzz-XXXXXX").string();

    if (mkdtemp (folder().data()) == nullptr)
        std::abort();

    std::atexit (removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Written in place: JUCE's safe replace (a temporary file, then a rename) would be most of
    // the time of a run.
    const auto path = folder() + "/theme.fltema";
    auto* out = std::fopen (path.c_str(), "wb");

    if (out == nullptr)
        return 0;

    const auto written = std::fwrite (data, 1, size, out);

    if (std::fclose (out) != 0 || written != size)
        return 0;

    const juce::File file (path);

    if (const auto record = readThemeFile (file))
    {
        require (record->name.length() <= 60);

        for (int role = 0; role < Palette::numRoles; ++role)
            require (record->colours[role].isOpaque());
    }

    return 0;
}
