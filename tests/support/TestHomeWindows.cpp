/*
 * Creates a randomly named home folder and makes shell folder queries answer with paths inside it.
 * The constructor builds the folder tree, stores its path in redirectedHome, sets the environment
 * variables and patches the import last. From then on specialFolderInTestHome builds its answers
 * from redirectedHome and forwards other folder kinds to the function kept in systemSpecialFolder.
 * Both variables are shared by the whole program, so the latest TestHome decides the answers.
 */
#include "TestHome.h"

#include "ImportPatch.h"

#include <windows.h>

#include <shlobj.h> // builds on windows.h

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>

// Windows keeps the user's folders in the registry, not in the environment: the test program
// answers the shell's question for its own modules instead, with folders inside the test home.
namespace
{
    using SpecialFolderFunction = BOOL (WINAPI*) (HWND, LPWSTR, int, BOOL);

    std::atomic<SpecialFolderFunction> systemSpecialFolder{ nullptr };
    std::wstring redirectedHome;

    BOOL WINAPI specialFolderInTestHome (HWND owner, LPWSTR path, int folder, BOOL create)
    {
        const wchar_t* inside = nullptr;

        // Flags such as CSIDL_FLAG_CREATE share this integer with the folder number and would keep
        // the cases from matching.
        switch (folder & ~CSIDL_FLAG_MASK)
        {
            case CSIDL_PROFILE:
                inside = L"";
                break;
            case CSIDL_APPDATA:
                inside = L"\\AppData\\Roaming";
                break;
            case CSIDL_LOCAL_APPDATA:
                inside = L"\\AppData\\Local";
                break;
            case CSIDL_PERSONAL:
                inside = L"\\Documents";
                break;
            case CSIDL_DESKTOPDIRECTORY:
                inside = L"\\Desktop";
                break;
            default:
                return systemSpecialFolder.load() (owner, path, folder, create);
        }

        const auto folderPath = redirectedHome + inside;

        // The terminator needs one place in a MAX_PATH (260) buffer, so 259 characters still fit
        // and 260 fail.
        if (folderPath.size() >= MAX_PATH)
            return FALSE;

        if (create)
            SHCreateDirectoryExW (nullptr, folderPath.c_str(), nullptr);

        // wstring::copy writes no terminator, hence the next line.
        folderPath.copy (path, folderPath.size());
        path[folderPath.size()] = 0;
        return TRUE;
    }
} // namespace

TestHome::TestHome()
{
    std::random_device random;

    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt)
    {
        const auto candidate = std::filesystem::temp_directory_path()
                               / ("vigila-home-" + std::to_string (random() % 1000000000u));

        // False means the name already exists, so the loop draws another instead of sharing that
        // folder.
        if (std::filesystem::create_directory (candidate))
            folder = candidate;
    }

    if (folder.empty())
        throw std::runtime_error ("cannot create a temporary home folder");

    for (const auto* inside : { "AppData/Roaming", "AppData/Local", "Documents", "Desktop" })
        std::filesystem::create_directories (folder / inside);

    std::filesystem::create_directories (configHome());
    // Must be set before the import is patched, because the replacement builds its paths from it.
    redirectedHome = folder.wstring();
    _putenv_s ("HOME", folder.string().c_str());
    _putenv_s ("USERPROFILE", folder.string().c_str());
    _putenv_s ("APPDATA", (folder / "AppData" / "Roaming").string().c_str());
    _putenv_s ("LOCALAPPDATA", (folder / "AppData" / "Local").string().c_str());
    systemSpecialFolder = reinterpret_cast<SpecialFolderFunction> (
        patchImports ("SHELL32.dll",
                      "SHGetSpecialFolderPathW",
                      reinterpret_cast<void*> (&specialFolderInTestHome)));
}

TestHome::~TestHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}

TestProgramEnvironment::TestProgramEnvironment()
{
}
