/*
 * Makes the program see a chosen user locale until the object is destroyed. On Windows a
 * replacement for GetLocaleInfoW answers the query for the user's language name from file-wide
 * variables, so only one instance can be in force at a time. Elsewhere the locale's environment
 * variables are swapped and later restored.
 */
#include "ScopedUserLocale.h"

#include "ScopedEnvironment.h"

#if defined(_WIN32)
    #include "ImportPatch.h"

    #include <windows.h>

    #include <atomic>
    #include <string>

namespace
{
    using GetLocaleInfoFunction = int (WINAPI*) (LCID, LCTYPE, LPWSTR, int);

    std::atomic<GetLocaleInfoFunction> systemGetLocaleInfo{ nullptr };
    std::atomic<bool> answering{ false };
    std::wstring answeredLanguage; // empty: Windows fails to answer

    int WINAPI userLocaleInfo (LCID locale, LCTYPE type, LPWSTR buffer, int size)
    {
        if (! answering || locale != LOCALE_USER_DEFAULT || type != LOCALE_SISO639LANGNAME)
            return systemGetLocaleInfo.load() (locale, type, buffer, size);

        // The buffer also has to hold the terminating zero, which the returned length includes:
        // "en" needs a size of at least 3 and returns 3.
        if (answeredLanguage.empty() || size <= static_cast<int> (answeredLanguage.size()))
        {
            SetLastError (ERROR_INVALID_PARAMETER);
            return 0;
        }

        answeredLanguage.copy (buffer, answeredLanguage.size());
        buffer[answeredLanguage.size()] = 0;
        return static_cast<int> (answeredLanguage.size()) + 1;
    }
} // namespace

struct ScopedUserLocale::Saved
{
};

ScopedUserLocale::ScopedUserLocale (const char* posixName)
{
    static const bool patched = []
    {
        systemGetLocaleInfo = reinterpret_cast<GetLocaleInfoFunction> (
            patchImports ("KERNEL32.dll", "GetLocaleInfoW", reinterpret_cast<void*> (&userLocaleInfo)));
        return true;
    }();
    (void) patched;

    answeredLanguage.clear();

    // Keeps the part before the first separator: "de_DE.UTF-8" becomes "de". nullptr leaves the
    // language empty, which makes the query fail.
    for (const auto* c = posixName; c != nullptr && *c != 0 && *c != '_' && *c != '.' && *c != '@'; ++c)
        answeredLanguage += static_cast<wchar_t> (*c);

    answering = true;
}

ScopedUserLocale::~ScopedUserLocale()
{
    answering = false;
}

#else

struct ScopedUserLocale::Saved
{
    ScopedEnvironment environment;
};

// LC_ALL and LC_MESSAGES take precedence over LANG, so they are unset to let LANG decide.
ScopedUserLocale::ScopedUserLocale (const char* posixName)
    : saved (new Saved{
        ScopedEnvironment ({ { "LC_ALL", nullptr }, { "LC_MESSAGES", nullptr }, { "LANG", posixName } }) })
{
}

ScopedUserLocale::~ScopedUserLocale() = default;

#endif
