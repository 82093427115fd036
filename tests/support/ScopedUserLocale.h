#pragma once

#include <memory>

// The user's locale as the system reports it to this program, for as long as it lives: on
// Linux the locale variables (LANG named so, LC_ALL and LC_MESSAGES unset), on Windows the
// user's default locale that Windows reports (its language, the part before "_"). nullptr: none
// set (Linux), or Windows failing to answer.
class ScopedUserLocale
{
public:
    explicit ScopedUserLocale (const char* posixName);
    ~ScopedUserLocale();

    ScopedUserLocale (const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator= (const ScopedUserLocale&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};
