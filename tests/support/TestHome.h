#pragma once

#include <filesystem>

// Points the user's folders at a new, empty folder for as long as it lives, so that no test
// reads or writes the real user's files: HOME and XDG_CONFIG_HOME on Linux; on Windows, the
// profile, application-data and Documents folders the shell gives this program's modules.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    TestHome (const TestHome&) = delete;
    TestHome& operator= (const TestHome&) = delete;

    const std::filesystem::path& home() const { return folder; }
    std::filesystem::path configHome() const { return folder / ".config"; }

private:
    std::filesystem::path folder;
};

// The environment of a whole test program: a fresh home, and an English locale unless a
// test sets another.
struct TestProgramEnvironment
{
    TestProgramEnvironment();
    TestHome home;
};
