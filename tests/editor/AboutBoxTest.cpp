/*
 * Checks the about box in two ways: the texts of its options in both languages, then the box
 * itself, shown over a component put on the desktop. Each on-screen test runs once per language
 * and calls show(), which routes the box's result through aboutBoxHandler to two counters. The
 * test then answers the box and reads the outcome from the open windows, the menu, the counters or
 * the palette generation. SetUp must have built the window and header before show() uses them.
 */
#include "editor/AboutBox.h"
#include "appearance/Palette.h"
#include "appearance/ThemeFiles.h"
#include "settings/UserSettings.h"
#include "support/MessageLoop.h"
#include "support/OpenWindows.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{
    TEST (AboutBoxTexts, AreTheProductAndTwoButtonsInTheCurrentLanguage)
    {
        for (const bool english : { true, false })
        {
            // Set before the options are built, because the texts expected below depend on it:
            // button 0 reads "Themes" when english is true and "Temas" when it is false.
            const ScopedLanguage language (english);
            const auto options = aboutBoxOptions (UserSettings::shared());

            EXPECT_EQ (options.getTitle(), "VIGILA 1.2.1");
            EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::NoIcon);
            ASSERT_EQ (options.getNumButtons(), 2);
            EXPECT_EQ (options.getButtonText (0), english ? "Themes" : "Temas");
            EXPECT_EQ (options.getButtonText (1), english ? "Close" : "Cerrar");
            EXPECT_TRUE (options.getMessage().contains (english ? "headphone correction"
                                                                : "corrección de auriculares"));
        }
    }

    // The box on screen, inside a stand-in for the plug-in window with its header.
    class AboutBox : public ::testing::TestWithParam<bool>
    {
    protected:
        void SetUp() override
        {
            restoreDefaultTheme (UserSettings::shared());
            window = std::make_unique<juce::Component>();
            window->setBounds (100, 100, 640, 600);
            header = std::make_unique<juce::Component>();
            header->setBounds (0, 0, 172, 48);
            window->addAndMakeVisible (*header);
            window->addToDesktop (0);
            window->setVisible (true);
        }

        // Menus go first, then a box still open, as after a failed assertion, is answered with
        // Close. The closing message run comes last, while the fixture that the callbacks capture
        // still exists.
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            openWindows::answerAlertWindows (english() ? "Close" : "Cerrar");
            shownBox.reset();
            header.reset();
            window.reset();
            runMessagesFor (50);
        }

        bool english() const { return GetParam(); }

        void show()
        {
            shownBox = showAboutBox (UserSettings::shared(),
                                     *window,
                                     [this] (int result)
                                     {
                                         shownBox.reset();
                                         aboutBoxHandler (
                                             UserSettings::shared(),
                                             *header,
                                             [this] { ++themeChanges; },
                                             [this] { ++newThemes; }) (result);
                                     });
            // Waits for exactly one alert window, so a test may take element 0 as the box just
            // opened.
            ASSERT_TRUE (runMessagesUntil ([] { return openWindows::alertWindows().size() == 1; }));
        }

        // Asking also closes the menu, so a second call in a row would return false.
        static bool menuIsOpen()
        {
            // A menu answers to being dismissed only while it is open.
            const auto wasOpen = juce::PopupMenu::dismissAllActiveMenus();
            runMessagesFor (20);
            return wasOpen;
        }

        // Declared first, so it is set before SetUp runs and outlives TearDown, which looks the
        // Close button up by its text.
        const ScopedLanguage language{ GetParam() };
        std::unique_ptr<juce::Component> window, header;
        // The leading :: is needed: inside this fixture, plain AboutBox means the fixture itself.
        std::unique_ptr<::AboutBox> shownBox;
        int themeChanges = 0, newThemes = 0;
    };

    TEST_P (AboutBox, ThemesOpensTheThemesMenuAtTheHeader)
    {
        show();
        auto* box = openWindows::alertWindows()[0];
        EXPECT_EQ (box->getName(), "VIGILA 1.2.1");
        EXPECT_EQ (box->getNumButtons(), 2);
        EXPECT_TRUE (pictures::savePicture (pictures::render (*box), english() ? "about-en" : "about-es"));

        // The box is a child of the window, so its bounds are in the window's own coordinates: the
        // centre must be (320, 300), not the (420, 400) of the window on the desktop.
        EXPECT_EQ (box->getParentComponent(), window.get());
        EXPECT_EQ (box->getBounds().getCentre(), window->getLocalBounds().getCentre());

        // The click is delivered as a message, so the box closes only once messages run.
        box->triggerButtonClick (english() ? "Themes" : "Temas");
        ASSERT_TRUE (runMessagesUntil ([] { return openWindows::alertWindows().isEmpty(); }));
        EXPECT_TRUE (runMessagesUntil ([] { return openWindows::popupMenu() != nullptr; }));
        EXPECT_TRUE (menuIsOpen());
        EXPECT_EQ (themeChanges + newThemes, 0);
    }

    TEST_P (AboutBox, CloseAndEscapeChangeNothing)
    {
        const auto generation = paletteGeneration();

        for (const bool byEscape : { false, true })
        {
            SCOPED_TRACE (byEscape ? "Escape" : "Close");
            show();
            auto* box = openWindows::alertWindows()[0];

            // Called through the Component base, where keyPressed is public; the call is virtual,
            // so the box's own override still runs.
            if (byEscape)
                static_cast<juce::Component*> (box)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                box->triggerButtonClick (english() ? "Close" : "Cerrar");

            ASSERT_TRUE (runMessagesUntil ([] { return openWindows::alertWindows().isEmpty(); }));
            // Gives a menu opened late the time to appear, so that finding none means something.
            runMessagesFor (50);
            EXPECT_FALSE (menuIsOpen());
        }

        EXPECT_EQ (paletteGeneration(), generation);
        EXPECT_EQ (themeChanges + newThemes, 0);
    }

    TEST_P (AboutBox, ThemesAfterTheHeaderWentDoesNothing)
    {
        show();
        header.reset();

        // No wait follows: the box must be gone when this returns.
        openWindows::answerAlertWindows (english() ? "Themes" : "Temas");
        EXPECT_TRUE (openWindows::alertWindows().isEmpty());
        EXPECT_FALSE (menuIsOpen());
        EXPECT_EQ (themeChanges + newThemes, 0);
    }

    INSTANTIATE_TEST_SUITE_P (BothLanguages,
                              AboutBox,
                              ::testing::Bool(),
                              [] (const auto& instance) { return instance.param ? "English" : "Spanish"; });
} // namespace
