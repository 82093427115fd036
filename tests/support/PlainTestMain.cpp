/*
 * Runs the GoogleTest tests while one TestProgramEnvironment lives, from before GoogleTest's
 * set-up until after the last test.
 */
#include "TestHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TestProgramEnvironment environment;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
