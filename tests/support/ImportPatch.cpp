/*
 * Redirects calls to a DLL function by overwriting the address slots in the import tables of
 * loaded modules. patchImports records each patch in a fixed table and applies it to the modules
 * present, skipping those in the Windows folder. Its first call also redirects LoadLibraryW and
 * LoadLibraryExW to forwarders, which load the module and then apply the whole table again. That
 * repetition is harmless because a patched slot just receives the same address once more.
 */
#include "ImportPatch.h"

#include <windows.h>

#include <tlhelp32.h> // builds on windows.h

#include <array>
#include <atomic>
#include <cstring>
#include <string>

namespace
{
    bool isOneOfWindowsOwn (HMODULE module)
    {
        std::array<char, MAX_PATH> modulePath{}, windowsFolder{};
        const auto pathLength = GetModuleFileNameA (module, modulePath.data(), MAX_PATH);
        const auto folderLength = GetWindowsDirectoryA (windowsFolder.data(), MAX_PATH);
        return pathLength > 0 && folderLength > 0 && folderLength < pathLength
               && _strnicmp (modulePath.data(), windowsFolder.data(), folderLength) == 0;
    }

    // The headers of a loaded module store positions as offsets from its base address; this turns
    // one into a pointer.
    template <typename T>
    T* at (HMODULE module, DWORD offset)
    {
        return reinterpret_cast<T*> (reinterpret_cast<BYTE*> (module) + offset);
    }

    // Rewrites the module's import slot for the function; answers what the slot held.
    void* patchModule (HMODULE module, const char* dllName, const char* functionName, void* replacement)
    {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (module);
        const auto* nt = at<const IMAGE_NT_HEADERS> (module, static_cast<DWORD> (dos->e_lfanew));
        const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

        // A module without an import table has nothing to rewrite.
        if (directory.VirtualAddress == 0)
            return nullptr;

        void* previous = nullptr;

        for (auto* import = at<IMAGE_IMPORT_DESCRIPTOR> (module, directory.VirtualAddress); import->Name != 0;
             ++import)
        {
            // DLL names are compared without case, as Windows does. OriginalFirstThunk keeps the
            // function names, while the loader has overwritten FirstThunk with addresses; without
            // the former, no slot can be matched to a name.
            if (_stricmp (at<const char> (module, import->Name), dllName) != 0
                || import->OriginalFirstThunk == 0)
                continue;

            // The two tables run in parallel: entry n of the first names the function whose
            // address is in entry n of the second.
            auto* name = at<IMAGE_THUNK_DATA> (module, import->OriginalFirstThunk);
            auto* slot = at<IMAGE_THUNK_DATA> (module, import->FirstThunk);

            for (; name->u1.AddressOfData != 0; ++name, ++slot)
            {
                // An import by ordinal carries a number and no name to compare.
                if (IMAGE_SNAP_BY_ORDINAL (name->u1.Ordinal))
                    continue;

                const auto* byName =
                    at<const IMAGE_IMPORT_BY_NAME> (module, static_cast<DWORD> (name->u1.AddressOfData));

                if (std::strcmp (reinterpret_cast<const char*> (byName->Name), functionName) != 0)
                    continue;

                DWORD protection = 0;
                // The page with the slots may be read-only, so it is opened for the write and then
                // given its former protection back. The last argument of the second call is there
                // because VirtualProtect requires somewhere to store the old value.
                VirtualProtect (&slot->u1.Function, sizeof (slot->u1.Function), PAGE_READWRITE, &protection);
                previous = reinterpret_cast<void*> (slot->u1.Function);
                slot->u1.Function = reinterpret_cast<ULONG_PTR> (replacement);
                VirtualProtect (&slot->u1.Function, sizeof (slot->u1.Function), protection, &protection);
            }
        }

        return previous;
    }
} // namespace

namespace
{
    // The names are kept as pointers and read again at later module loads, so the strings must
    // live as long as the program; literals do.
    struct Patch
    {
        const char* dllName;
        const char* functionName;
        void* replacement;
    };

    // Every patch made so far, made again on the modules a program loads later.
    std::array<Patch, 64> patches;
    // Entries below this count are complete: addPatch fills the entry first and raises the count
    // afterwards.
    std::atomic<size_t> patchCount{ 0 };

    // Applies the patch to every module of the program's own; answers the system's function.
    void* applyToModules (const Patch& patch)
    {
        void* original = nullptr;

        // The DLL's own export is the preferred answer. What a slot held serves only when the DLL
        // or the export is not found.
        if (const auto dll = GetModuleHandleA (patch.dllName))
            original = reinterpret_cast<void*> (GetProcAddress (dll, patch.functionName));

        const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPMODULE, 0);

        if (snapshot == INVALID_HANDLE_VALUE)
            return original;

        MODULEENTRY32W module{};
        // Module32FirstW fails unless the size is set beforehand.
        module.dwSize = sizeof (module);

        for (auto found = Module32FirstW (snapshot, &module); found;
             found = Module32NextW (snapshot, &module))
        {
            if (isOneOfWindowsOwn (module.hModule))
                continue;

            const auto previous =
                patchModule (module.hModule, patch.dllName, patch.functionName, patch.replacement);

            // On a repeated pass a slot may already hold the replacement. Reporting that as the
            // original would make a forwarder call itself.
            if (original == nullptr && previous != patch.replacement)
                original = previous;
        }

        CloseHandle (snapshot);
        return original;
    }

    void applyAllPatches()
    {
        for (size_t i = 0; i < patchCount.load(); ++i)
            applyToModules (patches[i]);
    }

    using LoadLibraryExWFunction = HMODULE (WINAPI*) (LPCWSTR, HANDLE, DWORD);
    using LoadLibraryWFunction = HMODULE (WINAPI*) (LPCWSTR);

    // The system's own, called by the forwarders below (this module's table points at them).
    std::atomic<LoadLibraryExWFunction> systemLoadLibraryEx{ nullptr };
    std::atomic<LoadLibraryWFunction> systemLoadLibrary{ nullptr };

    HMODULE WINAPI loadLibraryExAndPatch (LPCWSTR name, HANDLE file, DWORD flags)
    {
        // Loading comes first, so that the new module and the DLLs it brought along are in the
        // snapshot that applyAllPatches takes.
        const auto module = systemLoadLibraryEx.load() (name, file, flags);
        applyAllPatches();
        return module;
    }

    HMODULE WINAPI loadLibraryAndPatch (LPCWSTR name)
    {
        const auto module = systemLoadLibrary.load() (name);
        applyAllPatches();
        return module;
    }

    // Answers null, with nothing patched, once all 64 entries are taken.
    void* addPatch (const Patch& patch)
    {
        const auto index = patchCount.load();

        if (index == patches.size())
            return nullptr;

        patches[index] = patch;
        patchCount.store (index + 1);
        return applyToModules (patch);
    }
} // namespace

void* patchImports (const char* dllName, const char* functionName, void* replacement)
{
    // Once: a module loaded later gets every patch made before and after.
    static const bool loadsPatched = []
    {
        // The two loader patches use entries 0 and 1, which leaves 62 for callers.
        systemLoadLibrary = reinterpret_cast<LoadLibraryWFunction> (
            addPatch ({ "KERNEL32.dll", "LoadLibraryW", reinterpret_cast<void*> (&loadLibraryAndPatch) }));
        systemLoadLibraryEx = reinterpret_cast<LoadLibraryExWFunction> (addPatch (
            { "KERNEL32.dll", "LoadLibraryExW", reinterpret_cast<void*> (&loadLibraryExAndPatch) }));
        return true;
    }();
    (void) loadsPatched;

    return addPatch ({ dllName, functionName, replacement });
}
