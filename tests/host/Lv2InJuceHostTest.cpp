#include "appearance/Palette.h"
#include "support/MessageLoop.h"
#include "support/Pictures.h"
#include "support/ScreenPixels.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    using pictures::sameColour;

    // The built LV2 bundle in JUCE's own LV2 host, the one JUCE-based hosts and pluginval use.
    class Lv2InJuceHost : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto folder = juce::File (VIGILA_LV2_BUNDLE).getParentDirectory();
            format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false);

            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, pluginIdentifier());
            ASSERT_EQ (found.size(), 1);

            juce::String error;
            instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
            ASSERT_NE (instance, nullptr) << error;
            instance->enableAllBuses();
            instance->prepareToPlay (48000.0, 512);
        }

        // JUCE 7 finds an LV2 plug-in by its URI; JUCE 8 by its bundle too, and takes anything
        // else for a file's path, which it refuses.
        static juce::String pluginIdentifier()
        {
#if JUCE_MAJOR_VERSION >= 8
            return VIGILA_LV2_BUNDLE;
#else
            return "urn:ferrolira:vigila";
#endif
        }

        void TearDown() override
        {
            instance.reset();
            runMessagesFor (50);
        }

        juce::LV2PluginFormat format;
        std::unique_ptr<juce::AudioPluginInstance> instance;
    };

    // The host's window takes the size the plug-in asks for, and shows what the plug-in draws in
    // it: the header, the body and the footer in their colours, not a blank, clipped window.
    TEST_F (Lv2InJuceHost, TheWindowOpensAtItsSizeAndShowsTheInterface)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        window->setTopLeftPosition (20, 20);
        window->addToDesktop (0);
        window->setVisible (true);

        const auto& palette = turquesaPalette;
        juce::Image shown;
        const auto showsTheInterface = [&]
        {
            if (window->getWidth() != 640 || window->getHeight() != 600)
                return false;

            shown = pixelsOnScreen (window->getPeer()->getNativeHandle(), window->getLocalBounds());
            return shown.isValid() && sameColour (shown.getPixelAt (5, 44), palette.panel)
                   && sameColour (shown.getPixelAt (5, 300), palette.fondo)
                   && sameColour (shown.getPixelAt (5, 590), palette.panel);
        };

        // Hosts ask the window system about a window they have just shown before their message
        // loop turns again (here, whether it has the focus). The answers that arrived meanwhile
        // are then taken in, and wait there until the next event wakes the loop.
        juce::Thread::sleep (200);
        (void) window->getPeer()->isFocused();

        EXPECT_TRUE (runMessagesUntil (showsTheInterface, 5000))
            << window->getWidth() << " x " << window->getHeight();
        ASSERT_TRUE (shown.isValid());
        EXPECT_TRUE (pictures::savePicture (shown, "lv2-in-juce-host"));

        // The separator above the correction panel, in its plate colour.
        EXPECT_TRUE (sameColour (shown.getPixelAt (320, 318), palette.placa));

        window.reset();
        runMessagesFor (50);
    }
} // namespace
