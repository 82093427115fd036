#pragma once

#include <cstdlib>
#include <filesystem>

// The plug-in or program under test: the build's own at builtPath, unless the environment
// variable `variable` names another, as `make test-deb` does with the Debian package's files.
inline std::filesystem::path pathUnderTest (const char* variable, const char* builtPath)
{
    const auto* named = std::getenv (variable);
    return std::filesystem::absolute (named != nullptr ? named : builtPath);
}
