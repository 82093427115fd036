/*
 * Checks where the theme window lands beside its owner, and how it hosts, names, colours, closes
 * and draws a theme editor. The placement table calls a static function and needs no window. The
 * other tests share a fixture that puts a bare owner component with a header on the desktop,
 * creates an editor, and leaves the window to open(), so a test can prepare the editor first. The
 * window borrows the editor by reference, which is why teardown destroys the window before the
 * editor.
 */
#include "appearance/ThemeWindow.h"
#include "appearance/Palette.h"
#include "appearance/ThemeEditor.h"
#include "engine/PluginProcessor.h"
#include "settings/UserSettings.h"
#include "support/MessageLoop.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{
    using fam::VentanaTema;
    using juce::Rectangle;

    TEST (ThemeWindowPlacement, GoesRightThenLeftThenOverTheCornerAndStaysInTheArea)
    {
        const Rectangle<int> screen (0, 0, 1920, 1080);
        // The numbers follow from an 8 pixel gap at the sides and a 10 pixel inset at the corner.
        // An owner spanning 100 to 740 and 200 to 800 gives x = 740 + 8 = 748 and y = 800 - 300 =
        // 500; on the left, x = 1200 - 8 - 440 = 752. With the owner at 832 the window ends
        // exactly at 1920 and still fits; at 833 it goes left, to 833 - 448 = 385.
        const struct
        {
            const char* what;
            Rectangle<int> owner, area;
            // A side position has to fit in height too. The short owner has room on its right, but
            // y would be 200 - 300 = -100, so the corner is used: x = 740 - 440 - 10 = 290, and y
            // = -110 is clamped to 0. The owner hanging off the bottom is clamped the other way,
            // to 1080 - 300 = 780. An area smaller than 440 by 300 becomes the window's bounds.
            Rectangle<int> expected;
        } cases[] = {
            { "room on the right: right, bottoms aligned",
              { 100, 200, 640, 600 },
              screen,
              { 748, 500, 440, 300 } },
            { "no room on the right: left", { 1200, 200, 640, 600 }, screen, { 752, 500, 440, 300 } },
            { "exactly touching the right edge", { 832, 200, 640, 600 }, screen, { 1480, 500, 440, 300 } },
            { "one pixel too wide for the right", { 833, 200, 640, 600 }, screen, { 385, 500, 440, 300 } },
            { "room on neither side: over the lower right corner",
              { 300, 100, 1280, 900 },
              screen,
              { 1130, 690, 440, 300 } },
            { "a short owner near the top: the window would leave the area, clamped",
              { 100, 0, 640, 200 },
              screen,
              { 290, 0, 440, 300 } },
            { "on a second display to the right",
              { 2000, 100, 640, 600 },
              { 1920, 0, 1280, 1024 },
              { 2648, 400, 440, 300 } },
            { "an area smaller than the window", { 0, 0, 300, 200 }, { 0, 0, 400, 250 }, { 0, 0, 400, 250 } },
            { "an owner hanging off the bottom of the area",
              { 100, 900, 640, 600 },
              screen,
              { 290, 780, 440, 300 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EXPECT_EQ (VentanaTema::placementBesideOwner (c.owner, c.area, 440, 300), c.expected);
        }
    }

    // A plug-in window stand-in on screen, a theme editor, and the theme window between them.
    class ThemeWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The settings object is shared by the whole test program, so a theme left by an
            // earlier test would change the colours expected here.
            restoreDefaultTheme (UserSettings::shared());
            owner.setBounds (100, 100, 640, 600);
            owner.addToDesktop (0);
            owner.setVisible (true);
            owner.addAndMakeVisible (header);
            content = std::make_unique<ui::tema::Editor> (UserSettings::shared());
        }

        void TearDown() override
        {
            // The order matters: the window refers to the editor, so it goes first. Messages run
            // last, to let pending callbacks finish before the next test.
            window.reset();
            content.reset();
            restoreDefaultTheme (UserSettings::shared());
            runMessagesFor (20);
        }

        void open()
        {
            window = std::make_unique<VentanaTema> (*content, header, [this] { ++closeRequests; });
        }

        juce::Component owner, header;
        // Declared before the window, so that even without TearDown the window would be destroyed
        // first.
        std::unique_ptr<ui::tema::Editor> content;
        std::unique_ptr<VentanaTema> window;
        int closeRequests = 0;
    };

    TEST_F (ThemeWindow, ShowsItsContentAt440By300BesideThePluginWindow)
    {
        // A scale left on the editor beforehand must be cleared by the window, or the identity
        // check below fails.
        content->setTransform (juce::AffineTransform::scale (2.0f));
        open();

        EXPECT_EQ (window->getContentComponent(), content.get());
        // Only the size is compared, since the editor's position depends on how the window lays
        // out its content.
        EXPECT_EQ (content->getBounds().withZeroOrigin(), Rectangle<int> (0, 0, 440, 300));
        EXPECT_TRUE (content->getTransform().isIdentity());
        // The owner here is a plain component with no processor behind it, so the window takes
        // this fallback name.
        EXPECT_EQ (window->getName(), "Ferrolira");
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        EXPECT_FALSE (window->isResizable());
        EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);

        const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect (owner.getScreenBounds());
        ASSERT_NE (display, nullptr);
        EXPECT_EQ (window->getBounds(),
                   VentanaTema::placementBesideOwner (owner.getScreenBounds(), display->userArea, 440, 300));
    }

    TEST_F (ThemeWindow, IsNamedAfterTheProcessorOfThePluginWindow)
    {
        // createPluginFilter hands over ownership. The processor is declared before its editor
        // because the editor holds a reference to it and must be destroyed first.
        const auto processor = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
        juce::GenericAudioProcessorEditor pluginWindow (*processor);
        juce::Component inside;
        pluginWindow.addAndMakeVisible (inside);

        VentanaTema named (*content, inside, [] {});
        EXPECT_EQ (named.getName(), "VIGILA");

        // In a host, the plug-in's window sits in a window of the host's, which is the top one.
        juce::Component hostWindow;
        // The name must come from the processor editor found among the parents of the component,
        // not from the topmost one, which is now the host's.
        hostWindow.addAndMakeVisible (pluginWindow);
        VentanaTema hosted (*content, inside, [] {});
        EXPECT_EQ (hosted.getName(), "VIGILA");
        hostWindow.removeChildComponent (&pluginWindow);
    }

    TEST_F (ThemeWindow, ItsBackgroundFollowsThePanelColourWithinATick)
    {
        open();
        EXPECT_EQ (window->findColour (juce::ResizableWindow::backgroundColourId), turquesaPalette.panel);
        EXPECT_TRUE (window->isOpaque());

        // Role 1 is the panel colour, as the check below shows. The window may pick it up later
        // from the message loop, so the test polls instead of comparing at once.
        content->setRoleColour (1, juce::Colour (0xff6a2040));
        EXPECT_TRUE (runMessagesUntil (
            [this] {
                return window->findColour (juce::ResizableWindow::backgroundColourId)
                       == juce::Colour (0xff6a2040);
            },
            400));
    }

    TEST_F (ThemeWindow, TheCloseButtonRunsTheCloseActionWhichMayDeleteTheWindow)
    {
        open();
        window->closeButtonPressed();
        EXPECT_EQ (closeRequests, 1);

        // The running function is stored in the window it deletes, so closeButtonPressed must cope
        // with both disappearing during the call and may not touch the window afterwards.
        window->closeAction = [this] { window.reset(); };
        window->closeButtonPressed();
        EXPECT_EQ (window, nullptr);

        // The content is the owner's: still there, and no longer inside a window.
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getParentComponent(), nullptr);
        // Gives any callback still queued for the deleted window the chance to run while the test
        // is watching.
        runMessagesFor (300);
    }

    class ThemeWindowPicture : public ThemeWindow, public ::testing::WithParamInterface<bool>
    {
    };

    TEST_P (ThemeWindowPicture, ShowsTheEditorOnItsPanelColour)
    {
        const ScopedLanguage language (GetParam());
        const pictures::ScopedPalette light (pictures::lightTheme());
        // Replaces the editor made in SetUp, so that this one is built under the chosen language
        // and light palette. It has to happen before open(), which passes the editor by reference.
        content = std::make_unique<ui::tema::Editor> (UserSettings::shared());
        open();
        const auto picture = pictures::render (*window);

        // The corners around the rounded panel are in the panel colour, like the panel.
        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (0, 0), pictures::lightTheme().panel));
        EXPECT_TRUE (pictures::sameColour (picture.getPixelAt (14, 150), pictures::lightTheme().panel));
        EXPECT_TRUE (pictures::savePicture (picture, GetParam() ? "theme-window-en" : "theme-window-es"));
    }

    // Bool() runs the test with false and then true; true selects English. The returned words
    // become part of the test names, so they must be distinct and free of spaces.
    INSTANTIATE_TEST_SUITE_P (BothLanguages,
                              ThemeWindowPicture,
                              ::testing::Bool(),
                              [] (const auto& instance) { return instance.param ? "English" : "Spanish"; });
} // namespace
