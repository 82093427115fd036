/*
 * Runs all tests inside one JUCE GUI session, with the environment object built before it and
 * destroyed after it.
 */
#if ! defined(_WIN32)
    #include "BareXServer.h"
#endif
#include "TestHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    const TestProgramEnvironment environment;
    ::testing::InitGoogleTest (&argc, argv);
#if ! defined(_WIN32)
    prepareBareXServer();
#endif
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
