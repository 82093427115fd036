#include "BareXServer.h"
#include "TestHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    const TestProgramEnvironment environment;
    ::testing::InitGoogleTest (&argc, argv);
    prepareBareXServer();
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
