#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets (or, with nullptr, unsets) environment variables and puts the old values back when it
// goes out of scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> variables)
    {
        for (const auto& [name, value] : variables)
        {
            const auto* old = std::getenv (name);
            saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
            set (name, value);
        }
    }

    ~ScopedEnvironment()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            set (it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    static void set (const char* name, const char* value)
    {
#if defined(_WIN32)
        // An empty value removes the variable on Windows.
        _putenv_s (name, value == nullptr ? "" : value);
#else
        if (value == nullptr)
            unsetenv (name);
        else
            setenv (name, value, 1);
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
