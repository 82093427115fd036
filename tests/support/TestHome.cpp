/*
 * Backs the test home with a uniquely named temporary folder, points the process environment at it
 * and deletes the folder with the object.
 */
#include "TestHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

TestHome::TestHome()
{
    auto pattern = (std::filesystem::temp_directory_path() / "vigila-home-XXXXXX").string();

    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary home folder");

    folder = pattern;
    std::filesystem::create_directories (configHome());
    setenv ("HOME", folder.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", configHome().c_str(), 1);
}

TestHome::~TestHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}

TestProgramEnvironment::TestProgramEnvironment()
{
    // Both variables would override LANG.
    unsetenv ("LC_ALL");
    unsetenv ("LC_MESSAGES");
    setenv ("LANG", "en_US.UTF-8", 1);
}
