#pragma once

#include "settings/UserSettings.h"

// Sets the process-wide interface language for one test and puts the previous one back.
class ScopedLanguage
{
public:
    explicit ScopedLanguage (bool english)
        : wasEnglish (UserSettings::shared().isEnglish())
    {
        UserSettings::shared().setEnglish (english);
    }

    ~ScopedLanguage() { UserSettings::shared().setEnglish (wasEnglish); }

    ScopedLanguage (const ScopedLanguage&) = delete;
    ScopedLanguage& operator= (const ScopedLanguage&) = delete;

private:
    bool wasEnglish;
};
