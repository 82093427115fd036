/*
 * Runs the headphone-curve panel against a real plug-in processor and checks both sides of each
 * action: what the panel shows (fields, status line, pixels, tips) and what the processor holds
 * (curve, name, "headphones" parameter). PanelTest owns the host, the look-and-feel, the panel and
 * a scratch folder. Its tests typically set a curve on the processor, call selectBand or
 * syncWithProcessor so that the panel shows it, act, and read the curve back. FocusedPanelTest
 * puts the same panel in a window of its own, for what depends on keyboard focus or the real
 * pointer. Language and palette are global state, so tests change them through scoped objects.
 */
#include "curves/EqPanel.h"
#include "appearance/Palette.h"
#include "appearance/TurquesaLookAndFeel.h"
#include "editor/TextHelpers.h"
#include "editor/TipsWindow.h"
#include "support/ChildProcessCheck.h"
#include "support/CurveExpectations.h"
#include "support/ForeignWindow.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/OpenWindows.h"
#include "support/PeerInput.h"
#include "support/Pictures.h"
#include "support/PluginHost.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#if ! JUCE_WINDOWS
    #include <sys/stat.h>
#endif

namespace
{
    using juce::File;
    using juce::String;
    using vigila::Curve;
    using vigila::CurveBand;

    using pictures::closestPixelTo;
    using pictures::sameColour;

    // Literals with escaped bytes must come through here: JUCE's String constructor for a plain
    // char pointer is meant for ASCII only, and would not read these bytes as UTF-8.
    String utf8 (const char* text)
    {
        return String::fromUTF8 (text);
    }

    // The band is switched on, and its Q is 1 unless given, so bell (1000, 2) in an expected curve
    // also demands an active band with a Q of exactly 1.
    CurveBand bell (double frequency, double gain, double q = 1.0)
    {
        return { true, vigila::bell, frequency, gain, q };
    }

    // Searches only the folder itself, not those below it. A folder without matches gives an empty
    // list and no error, so a loop over the result would then not run at all.
    std::vector<File> curveFiles (const char* folder)
    {
        auto found =
            File (VIGILA_CURVE_DATA).getChildFile (folder).findChildFiles (File::findFiles, false, "*.txt");
        // The order in which a directory is listed depends on the file system; sorting makes
        // front() the same file on every machine.
        found.sort();
        return { found.begin(), found.end() };
    }

    // The number of filter lines a published file has, read from its own text.
    int filterLinesIn (const File& file)
    {
        juce::StringArray lines;
        file.readLines (lines);
        int count = 0;

        // Lines that switch a filter OFF count too, since they also become bands. The match is
        // case-sensitive and takes no leading space.
        for (const auto& line : lines)
            if (line.startsWith ("Filter"))
                ++count;

        return count;
    }

    // What a component paints over the window's background, at a scale, with a margin around.
    juce::Image renderOnBackground (juce::Component& component, float scale = 1.0f, int margin = 0)
    {
        // Rounds after scaling, so that width and height come out as whole pixels at a fractional
        // scale as well.
        const auto scaled = [scale] (int size)
        { return juce::roundToInt (static_cast<float> (size) * scale); };
        // The margin is in unscaled pixels and lies on both sides: a 608 by 236 panel with a
        // margin of 16 gives 640 by 268 at scale 1.
        juce::Image image (juce::Image::ARGB,
                           scaled (component.getWidth() + 2 * margin),
                           scaled (component.getHeight() + 2 * margin),
                           true);
        juce::Graphics g (image);
        // Antialiased edges and faded controls blend with what lies beneath, so colours can only
        // be compared over the background the window would have.
        g.fillAll (currentPalette().fondo);
        // Moves first and scales afterwards, so the margin grows with the scale. With the default
        // scale and margin the transform changes nothing, and the panel's own areas can be used
        // directly as areas of the image.
        g.addTransform (
            juce::AffineTransform::translation (static_cast<float> (margin), static_cast<float> (margin))
                .scaled (scale));
        // Draws the component with its children, with no need for a window; true leaves the
        // component's own alpha out of account.
        component.paintEntireComponent (g, true);
        return image;
    }

    // What a host sees of the "headphones" parameter: gestures and values, in order.
    class HeadphonesWatcher : public juce::AudioProcessorListener
    {
    public:
        explicit HeadphonesWatcher (VigilaAudioProcessor& watched)
            : processor (watched)
            , index (watched.headphonesParam->getParameterIndex())
        {
            // Recording starts here. A test that first puts the parameter in a known state must do
            // so before it makes the watcher, or that change is in the list too.
            processor.addListener (this);
        }

        // The processor keeps only a pointer to its listener, so the watcher has to unregister
        // before it goes, and the processor must outlive it.
        ~HeadphonesWatcher() override { processor.removeListener (this); }

        // Turns the parameter's value into "on" or "off" at 0.5, the same threshold as
        // PanelTest::correctionOn. The call comes on the thread that changes the parameter, and
        // the list has no lock, so changes have to come from the test's own thread.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int parameter, float value) override
        {
            if (parameter == index)
                events.push_back (value >= 0.5f ? "on" : "off");
        }

        // Pure virtual in JUCE's listener, so it must be there even though nothing here depends on
        // it.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // A host brackets a user's change with a gesture, for instance to record automation.
        // Noting its begin and end in the same list as the values lets a test check that the value
        // changed inside the gesture.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameter) override
        {
            if (parameter == index)
                events.push_back ("begin");
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameter) override
        {
            if (parameter == index)
                events.push_back ("end");
        }

        // In order of arrival: one complete switching-on reads "begin", "on", "end". A value sent
        // twice or outside its gesture makes the comparison fail.
        std::vector<std::string> events;

    private:
        // A reference, not a copy: the destructor needs the very processor the watcher registered
        // with.
        VigilaAudioProcessor& processor;
        int index;
    };

    // A panel at its size in the plug-in window, with a real processor behind it and the
    // plug-in's look, as the window will hold it.
    class PanelTest : public ::testing::Test
    {
    protected:
        PanelTest()
        {
            // In this program's own home: test programs run side by side share /tmp, where one's
            // clean-up could take the other's folder.
            folder = File::getSpecialLocation (File::userHomeDirectory)
                         .getNonexistentChildFile ("vigila-panel", "");
            // getNonexistentChildFile only finds a free name; the folder itself has to be made
            // before a test writes into it.
            folder.createDirectory();
            panel.setLookAndFeel (&lookAndFeel);
            // The layout test's table holds for exactly this size, and so do the drag positions
            // given as plain coordinates.
            panel.setSize (608, 236);
        }

        ~PanelTest() override
        {
            // The panel lets go of the look-and-feel while both still exist; JUCE expects that no
            // component uses one when it is destroyed.
            panel.setLookAndFeel (nullptr);
            folder.deleteRecursively();
        }

        // Const itself, yet it hands out a processor that can be changed, so that const helpers
        // and lambdas can use it as well.
        VigilaAudioProcessor& processor() const { return host.processor(); }
        // A copy, taken at the time of the call: a curve a test keeps in a variable stays as it
        // was while the processor's changes.
        Curve curve() const { return processor().getCurve(); }
        bool correctionOn() const { return host.parameterValue ("headphones") >= 0.5f; }

        File write (const String& name, const String& text) const
        {
            const auto file = folder.getChildFile (name);
            // Plain UTF-8 with no byte-order mark, and the null line ending leaves the text's own
            // line ends alone. JUCE's default would turn each "\n" into "\r\n", and the test at
            // the one-mebibyte limit would miss its exact size.
            file.replaceWithText (text, false, false, nullptr);
            return file;
        }

        // As a user types into a field and presses Return.
        static void type (juce::TextEditor& field, const String& text)
        {
            // Empties the field without telling its listeners, so that only the insertion and
            // Return below count as the user's doing.
            field.setText ({}, false);
            field.insertTextAtCaret (text);
            // Handed straight to the editor, so it works with no window and no keyboard focus.
            // FocusedPanelTest has the tests where the focus itself matters.
            field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            // JUCE's editor passes Return on to its listeners through a posted message; until the
            // queue has run, the curve is still the old one.
            dispatchPendingMessages();
        }

        static void click (juce::Component& component)
        {
            MouseEvents (component).click (component.getLocalBounds().getCentre().toFloat());
        }

        // The order of these members matters. The panel is built on the host's processor, so the
        // host comes first; destruction runs backwards, so the panel goes before the look-and-feel
        // and the processor it uses.
        PluginHost host;
        ui::TurquesaLookAndFeel lookAndFeel;
        EqPanel panel{ host.processor() };
        // One for each test object, under a name not yet taken; the destructor deletes it with all
        // that the test wrote.
        File folder;
    };

    TEST_F (PanelTest, LaysOutItsChildrenAsTabledAtItsDesignSize)
    {
        using R = juce::Rectangle<int>;
        // Each entry is a name for the failure message, the actual bounds and the expected ones.
        // Across the top row the three buttons end at the right edge: 362 + 78 + 6 = 446, 446 + 78
        // + 6 = 530 and 530 + 78 = 608. Downwards, 30 + 8 = 38, 38 + 144 + 8 = 190, 190 + 28 = 218
        // and 218 + 18 = 236, the full height.
        const std::vector<std::tuple<const char*, R, R>> items = {
            { "correctButton", panel.correctButton.getBounds(), { 0, 0, 110, 30 } },
            { "titleArea", panel.getTitleArea(), { 122, 0, 232, 30 } },
            { "loadButton", panel.loadButton.getBounds(), { 362, 0, 78, 30 } },
            { "saveButton", panel.saveButton.getBounds(), { 446, 0, 78, 30 } },
            { "clearButton", panel.clearButton.getBounds(), { 530, 0, 78, 30 } },
            { "graph", panel.graph.getBounds(), { 0, 38, 608, 144 } },
            { "bandRowArea", panel.getBandRowArea(), { 0, 190, 608, 28 } },
            { "typeBox", panel.typeBox.getBounds(), { 62, 190, 104, 28 } },
            { "freqEditor", panel.freqEditor.getBounds(), { 172, 190, 56, 28 } },
            { "gainEditor", panel.gainEditor.getBounds(), { 250, 190, 48, 28 } },
            { "qEditor", panel.qEditor.getBounds(), { 336, 190, 42, 28 } },
            { "activeButton", panel.activeButton.getBounds(), { 384, 190, 70, 28 } },
            { "deleteBandButton", panel.deleteBandButton.getBounds(), { 458, 190, 28, 28 } },
            { "preampEditor", panel.preampEditor.getBounds(), { 552, 190, 56, 28 } },
            { "statusArea", panel.getStatusArea(), { 0, 218, 608, 18 } },
        };

        for (const auto& [name, actual, expected] : items)
            EXPECT_EQ (actual, expected) << name;
    }

    TEST_F (PanelTest, ASmallPanelGivesEveryItemWhatIsLeftAndNoNegativeSizes)
    {
        // Far below the design size in both directions, so the fixed sizes no longer fit and the
        // layout has to share out what there is.
        panel.setSize (150, 60);

        for (auto* child : panel.getChildren())
            EXPECT_GE (juce::jmin (child->getWidth(), child->getHeight()), 0);

        EXPECT_EQ (panel.correctButton.getBounds(), juce::Rectangle<int> (0, 0, 110, 30));
        // CORRECT keeps its full 110, which leaves 150 - 110 = 40 for CLEAR instead of its usual
        // 78, and nothing for the title.
        EXPECT_EQ (panel.clearButton.getWidth(), 40);
        EXPECT_EQ (panel.getTitleArea().getWidth(), 0);
        EXPECT_EQ (panel.getStatusArea(), juce::Rectangle<int> (0, 42, 150, 18)); // 22 left below the gap
        // The status line is served first: of the 22 below the gap it takes 18, and the 4 that
        // remain are too few for the band row and its gap, so the graph gets none.
        EXPECT_EQ (panel.graph.getHeight(), 0);
        // No picture is compared; the point is that painting copes with areas that have no width
        // or no height.
        EXPECT_NO_FATAL_FAILURE (pictures::render (panel));
    }

    TEST_F (PanelTest, LoadsEveryPublishedParametricFileAndSwitchesTheCorrectionOnAsAHostWould)
    {
        // The status is compared word for word, so the language is fixed for as long as this
        // object lives.
        const ScopedLanguage english (true);
        auto files = curveFiles ("parametric");
        const auto fixedBand = curveFiles ("fixedband");
        files.insert (files.end(), fixedBand.begin(), fixedBand.end());
        // Without this, a folder that was not found would let the test pass with no file read. An
        // assertion, not an expectation, since the loop means nothing without the files.
        ASSERT_GE (files.size(), 10u);

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.getFileName());
            // Loading turns the switch on, so it has to be off again for each file, and before the
            // watcher exists, or an "off" would head its list.
            host.setParameter ("headphones", 0.0f);
            // A band is asked for first, so that the check for -1 below tests that loading drops
            // the selection.
            panel.selectBand (0);
            const HeadphonesWatcher watcher (processor());

            panel.loadCurveFile (file);

            const int filters = filterLinesIn (file);
            EXPECT_EQ (panel.getStatusText(), "Loaded: " + String (filters) + " filters");
            EXPECT_FALSE (panel.isStatusWarning());
            EXPECT_EQ (curve().bands.size(), static_cast<size_t> (filters));
            EXPECT_EQ (processor().getCurveName(), file.getFileNameWithoutExtension());
            // The whole list is compared, so a second gesture, or a value repeated after the end,
            // fails as well.
            EXPECT_EQ (watcher.events, (std::vector<std::string>{ "begin", "on", "end" }));
            EXPECT_TRUE (correctionOn());
            EXPECT_TRUE (panel.correctButton.getToggleState());
            EXPECT_EQ (panel.graph.selectedBand, -1);
        }
    }

    TEST_F (PanelTest, RefusesEveryGraphicFileAndKeepsTheCurveAndTheSwitch)
    {
        const ScopedLanguage english (true);
        // Set once, ahead of the loop: each refused file has to leave curve, name and switch as
        // they are, and the next one starts from them.
        const Curve before{ -2.0, { bell (1000, 3) } };
        processor().setCurve (before, "Mine");
        host.setParameter ("headphones", 0.0f);

        for (const auto& file : curveFiles ("graphic"))
        {
            SCOPED_TRACE (file.getFileName());
            panel.loadCurveFile (file);

            EXPECT_EQ (panel.getStatusText(),
                       utf8 ("\xe2\x80\x9c") + file.getFileName()
                           + utf8 ("\xe2\x80\x9d has no usable filters \xc2\xb7 line 1: a graphic EQ curve "
                                   "can't be used: take the parametric version"));
            EXPECT_TRUE (panel.isStatusWarning());
            EXPECT_EQ (curve(), before);
            EXPECT_EQ (processor().getCurveName(), "Mine");
            EXPECT_FALSE (correctionOn());
        }
    }

    TEST_F (PanelTest, ShowsTheGraphicEqFindingInBothLanguages)
    {
        const auto file = write ("eq.txt", "GraphicEQ: 20 -1.0; 40 -2.0; 20000 0.0\n");

        struct Case
        {
            bool english;
            const char* status;
        };
        // The literals are broken after some escapes on purpose: a hex escape takes in all hex
        // digits that follow. Unbroken, "\x9c" followed by the "e" of "eq.txt" would be read as
        // one escape, \x9ce, and the same goes for "\xa1" before the "f" of "fico".
        const Case cases[] = {
            { true,
              "\xe2\x80\x9c"
              "eq.txt\xe2\x80\x9d has no usable filters \xc2\xb7 line 1: a graphic EQ curve can't be used: take "
              "the parametric version" },
            { false,
              "\xc2\xab"
              "eq.txt\xc2\xbb no tiene filtros que se puedan usar \xc2\xb7 l\xc3\xadnea 1: la curva de "
              "ecualizador gr\xc3\xa1"
              "fico no sirve: usa la versi\xc3\xb3n param\xc3\xa9trica" },
        };

        for (const auto& c : cases)
        {
            // The status is put together when a file is loaded, so the language is set first and
            // the file loaded again for each case.
            const ScopedLanguage language (c.english);
            panel.loadCurveFile (file);
            EXPECT_EQ (panel.getStatusText(), utf8 (c.status));
        }
    }

    TEST_F (PanelTest, FourteenFiltersLoadTheFirstTwelveAndWarnInTheAlertColour)
    {
        const ScopedLanguage english (true);
        String text = "Preamp: -3.0 dB\n";

        for (int i = 1; i <= 14; ++i)
            text << "Filter " << i << ": ON PK Fc " << 100 * i << " Hz Gain -1.0 dB Q 1.00\n";

        panel.loadCurveFile (write ("fourteen.txt", text));

        EXPECT_EQ (
            panel.getStatusText(),
            utf8 ("line 14: more than 12 filters: the first 12 are used \xc2\xb7 line 15: more than 12 "
                  "filters: the first 12 are used"));
        EXPECT_TRUE (panel.isStatusWarning());
        EXPECT_EQ (curve().bands.size(), 12u);
        // Index 11 is the twelfth filter, 12 * 100 = 1200 Hz: the first twelve were kept, in their
        // order.
        EXPECT_EQ (curve().bands[11].frequency, 1200.0);
        // A warning is not a refusal: what could be used was loaded, and the correction went on as
        // after a clean load.
        EXPECT_TRUE (correctionOn());

        const auto image = renderOnBackground (panel);
        // Looks for the pixel nearest to the alert colour and asks that it be almost that colour.
        // Edges of letters are blends, so comparing one fixed pixel would not do.
        EXPECT_TRUE (sameColour (closestPixelTo (image, panel.getStatusArea(), alerta), alerta, 8));
    }

    TEST_F (PanelTest, ReadsAFileOfOneMebibyteButNotOneByteMore)
    {
        const ScopedLanguage english (true);
        const Curve before{ -1.0, { bell (500, 2) } };
        const String line = "Filter 1: ON PK Fc 1000 Hz Gain -2.0 dB Q 1.00\n";

        // 1 << 20 is 1048576 bytes, the largest size still read; the second pass has one byte more
        // and must be refused.
        for (const auto& [bytes, loads] : { std::pair{ 1 << 20, true }, std::pair{ (1 << 20) + 1, false } })
        {
            SCOPED_TRACE (bytes);
            // Put back on each pass, since the first one replaces it by loading; otherwise the
            // second would have no known curve to find unchanged.
            processor().setCurve (before, "Mine");
            // The line is plain ASCII, so its length in characters, 47, is its length in bytes.
            // The padding is 1048576 - 47 - 1 = 1048528 signs plus the line end, which brings the
            // file to exactly 1048576 bytes.
            const auto padding = String::repeatedString ("#", bytes - line.length() - 1) + "\n";
            const auto file = write ("big.txt", line + padding);
            // Both passes rest on the exact size, so the test stops if the file came out
            // different, for instance through changed line ends.
            ASSERT_EQ (file.getSize(), bytes);

            panel.loadCurveFile (file);

            if (loads)
            {
                EXPECT_EQ (panel.getStatusText(), "Loaded: 1 filters");
                EXPECT_EQ (curve().bands.size(), 1u);
            }
            else
            {
                // A file that is too long is refused with the plain message: there is no line
                // number, as no line of it is blamed.
                EXPECT_EQ (panel.getStatusText(),
                           utf8 ("\xe2\x80\x9c"
                                 "big.txt\xe2\x80\x9d has no usable filters"));
                EXPECT_TRUE (panel.isStatusWarning());
                EXPECT_EQ (curve(), before);
                EXPECT_EQ (processor().getCurveName(), "Mine");
            }
        }
    }

    TEST_F (PanelTest, AFileWithOnlyAPreampLoadsAsNoFilters)
    {
        const ScopedLanguage spanish (false);
        // A preamp by itself is enough for a usable curve. It replaces the old one with zero bands
        // and takes the file's name, unlike a file in which nothing could be used.
        panel.loadCurveFile (write ("flat.txt", "Preamp: -4.5 dB\n"));

        EXPECT_EQ (panel.getStatusText(), "Cargada: 0 filtros");
        EXPECT_EQ (curve(), (Curve{ -4.5, {} }));
        EXPECT_EQ (processor().getCurveName(), "flat");
    }

    TEST_F (PanelTest, NoFileAFolderOrAMissingFileChangesNothing)
    {
        const Curve before{ -1.0, { bell (500, 2) } };
        processor().setCurve (before, "Mine");
        panel.syncWithProcessor();

        // An empty File is no path at all, the folder exists but is no file, and the last does not
        // exist. In each case the panel stays silent, with no warning, whereas a real file that
        // holds nothing usable is refused with a message.
        for (const auto& file : { File(), folder, folder.getChildFile ("missing.txt") })
        {
            SCOPED_TRACE (file.getFullPathName());
            panel.loadCurveFile (file);
            EXPECT_EQ (panel.getStatusText(), String());
            EXPECT_EQ (curve(), before);
            EXPECT_FALSE (correctionOn());
        }
    }

    TEST_F (PanelTest, ReadsTypedNumbersAsAUserMeansThem)
    {
        struct Case
        {
            const char* typed;
            double expected;
        };
        // The second argument of parseEditedNumber is the value to fall back on, here 7. "1,2k"
        // takes the comma as a decimal point and the k as a thousand, which gives 1200; a text
        // without digits, such as "k" or "-", gives 7. The bytes e2 88 92 are the true minus sign,
        // which the fields themselves show.
        const Case cases[] = {
            { "1,2k", 1200.0 },
            { "1,5k", 1500.0 },
            { "2 kHz", 2000.0 },
            { "2K", 2000.0 },
            { "1000", 1000.0 },
            { "  440 Hz ", 440.0 },
            { "\xe2\x88\x92"
              "3",
              -3.0 },
            { "-3,5", -3.5 },
            { "+4.5 dB", 4.5 },
            { "0,71", 0.71 },
            { "abc", 7.0 },
            { "", 7.0 },
            { "   ", 7.0 },
            { "-", 7.0 },
            { "k", 7.0 },
            { ",", 7.0 },
        };

        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ (EqPanel::parseEditedNumber (utf8 (c.typed), 7.0), c.expected) << c.typed;
    }

    TEST_F (PanelTest, TypedValuesAreAppliedWithinTheirLimits)
    {
        struct Case
        {
            const char* what;
            // A pointer to member, so that one table can cover four different fields of the panel;
            // type() below receives the field it leads to.
            EqPanel::Field EqPanel::*field;
            const char* typed;
            double CurveBand::*value; // nullptr: the preamp
            double expected;
        };
        // Values beyond a limit are moved to it, not refused: "30k" is 30000 and becomes 24000,
        // and a Q of "0" becomes 0.1. "dB" holds no number, so the gain stays at the 2 it had.
        const Case cases[] = {
            { "frequency in kHz", &EqPanel::freqEditor, "1,2k", &CurveBand::frequency, 1200.0 },
            { "frequency too low", &EqPanel::freqEditor, "5", &CurveBand::frequency, 10.0 },
            { "frequency too high", &EqPanel::freqEditor, "30k", &CurveBand::frequency, 24000.0 },
            { "gain with a true minus",
              &EqPanel::gainEditor,
              "\xe2\x88\x92"
              "3",
              &CurveBand::gain,
              -3.0 },
            { "gain too high", &EqPanel::gainEditor, "40", &CurveBand::gain, 30.0 },
            { "gain without digits", &EqPanel::gainEditor, "dB", &CurveBand::gain, 2.0 },
            { "Q too high", &EqPanel::qEditor, "50", &CurveBand::q, 20.0 },
            { "Q too low", &EqPanel::qEditor, "0", &CurveBand::q, 0.1 },
            { "preamp too low",
              &EqPanel::preampEditor,
              "\xe2\x88\x92"
              "45",
              nullptr,
              -30.0 },
            { "preamp", &EqPanel::preampEditor, "-2,5", nullptr, -2.5 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Every case starts from this curve again, so no result depends on the case before.
            // The second band is the one edited, and its neighbour shows whether an edit went to
            // the wrong band.
            processor().setCurve ({ -1.0, { bell (100, -1), bell (1000, 2, 0.5) } }, "Mine");
            panel.selectBand (1);

            type (panel.*(c.field), utf8 (c.typed));

            const auto after = curve();
            // The preamp belongs to the curve and not to a band, so it has no CurveBand member;
            // the null pointer selects it here.
            EXPECT_DOUBLE_EQ (c.value != nullptr ? after.bands[1].*(c.value) : after.preamp, c.expected);
            EXPECT_EQ (after.bands[0], bell (100, -1));
            // Editing a curve does not rename it; loading and clearing do.
            EXPECT_EQ (processor().getCurveName(), "Mine");
        }
    }

    // The cut a calibration file computes can be deeper than the -30 dB a typed preamp is held
    // to; every edit reads the preamp field back, and must not make the curve louder.
    TEST_F (PanelTest, ADeepCalibrationCutSurvivesEditsOfEveryField)
    {
        processor().setCurve ({ -40.1, { bell (1000, 20), bell (1000, 20, 0.5) } }, "Calibrada");
        panel.selectBand (0);

        // Applying the gain also reads the preamp field. Held to -30 at that moment, the cut would
        // shrink from 40.1 dB to 30 dB, and the headphones would play 10.1 dB louder after an edit
        // of the gain alone.
        type (panel.gainEditor, "19");
        EXPECT_EQ (curve().preamp, -40.1);
        EXPECT_EQ (curve().bands[0].gain, 19.0);

        // Takes the field's own text and enters it unchanged, which must be no edit at all: one
        // decimal is enough to bring back -40.1.
        const auto shown = panel.preampEditor.getText();
        type (panel.preampEditor, shown);
        EXPECT_EQ (curve().preamp, -40.1);

        // Typed, it goes no deeper than the cut already there, and may rise.
        type (panel.preampEditor, "-45");
        EXPECT_EQ (curve().preamp, -40.1);
        // Upwards the typed value is taken as it is, since -20 lies above the deeper cut.
        type (panel.preampEditor, "-20");
        EXPECT_EQ (curve().preamp, -20.0);
    }

    TEST_F (PanelTest, ApplyingReadsBackEveryFieldAndSoRoundsTheBandToWhatIsShown)
    {
        // Each number has more decimals than its field shows, so the rounding can be seen: -6.26
        // becomes -6.3, 1000.4 becomes 1000, -3.46 becomes -3.5 and 0.707 becomes 0.71.
        processor().setCurve ({ -6.26, { { true, vigila::lowShelf, 1000.4, -3.46, 0.707 } } }, "Mine");
        panel.selectBand (0);

        EXPECT_EQ (panel.freqEditor.getText(), "1000");
        EXPECT_EQ (panel.gainEditor.getText(),
                   utf8 ("\xe2\x88\x92"
                         "3,5"));
        EXPECT_EQ (panel.qEditor.getText(), "0,71");
        EXPECT_EQ (panel.preampEditor.getText(),
                   utf8 ("\xe2\x88\x92"
                         "6,3"));
        // The list's ids are 2 for a low shelf and 3 for a high shelf. They are what ties an entry
        // to a band's type, as its text changes with the language.
        EXPECT_EQ (panel.typeBox.getSelectedId(), 2);
        EXPECT_TRUE (panel.activeButton.getToggleState());

        // Stands for the user leaving the field. Nothing was typed, yet all the fields are read
        // back, not only this one, and so the whole band takes its rounded values.
        panel.freqEditor.onFocusLost();

        EXPECT_EQ (curve(), (Curve{ -6.3, { { true, vigila::lowShelf, 1000.0, -3.5, 0.71 } } }));
    }

    TEST_F (PanelTest, WithoutASelectionTheBandFieldsAreEmptyAndDisabledButThePreampApplies)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        panel.selectBand (0);
        // A band was chosen just before, so the fields held its values and have to be emptied, not
        // merely left empty from the start.
        panel.selectBand (-1);

        for (auto* field : { &panel.freqEditor, &panel.gainEditor, &panel.qEditor })
        {
            EXPECT_EQ (field->getText(), String());
            EXPECT_FALSE (field->isEnabled());
        }

        EXPECT_FALSE (panel.typeBox.isEnabled());
        EXPECT_FALSE (panel.activeButton.isEnabled());
        EXPECT_FALSE (panel.deleteBandButton.isEnabled());
        EXPECT_TRUE (panel.preampEditor.isEnabled());

        // The row as at start: no type, ON not lit.
        EXPECT_EQ (panel.typeBox.getText(), String());
        EXPECT_FALSE (panel.activeButton.getToggleState());

        // The preamp applies to the whole curve and needs no band; the band's own values must come
        // through although their fields are empty.
        type (panel.preampEditor, "-4");
        EXPECT_EQ (curve(), (Curve{ -4.0, { bell (1000, 2) } }));
    }

    TEST_F (PanelTest, TheOnButtonAndTheTypeBoxEditTheSelectedBand)
    {
        processor().setCurve ({ 0.0, { bell (100, 1), bell (1000, 2) } }, "Mine");
        panel.selectBand (1);

        click (panel.activeButton);
        EXPECT_FALSE (curve().bands[1].active);

        // The synchronous notification runs the panel's handler inside this call, so the curve can
        // be read on the next line without running messages.
        panel.typeBox.setSelectedId (3, juce::sendNotificationSync);
        EXPECT_EQ (curve().bands[1].type, vigila::highShelf);
        panel.typeBox.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ (curve().bands[1].type, vigila::lowShelf);
        // The other band keeps its type and its active flag: both controls write only to the
        // selected one.
        EXPECT_EQ (curve().bands[0], bell (100, 1));
    }

    TEST_F (PanelTest, DeletingBandTwoOfThreeLeavesTheOthersAndNoSelection)
    {
        processor().setCurve ({ -1.0, { bell (100, 1), bell (1000, 2), bell (5000, 3) } }, "Mine");
        panel.selectBand (1);

        click (panel.deleteBandButton);

        EXPECT_EQ (curve(), (Curve{ -1.0, { bell (100, 1), bell (5000, 3) } }));
        // The selection is dropped and does not pass to the band that moved up into index 1; a
        // second click would otherwise delete that one.
        EXPECT_EQ (panel.graph.selectedBand, -1);
        EXPECT_EQ (panel.freqEditor.getText(), String());
        EXPECT_EQ (processor().getCurveName(), "Mine");

        // With nothing selected the button does nothing.
        panel.deleteSelectedBand();
        EXPECT_EQ (curve().bands.size(), 2u);
    }

    TEST_F (PanelTest, EditsInTheGraphReachTheProcessorAndTheFields)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        auto& graph = panel.graph;
        MouseEvents mouse (graph);
        // Asks the graph itself where the band is drawn, so the press still hits the point if the
        // scales or the margins change.
        const juce::Point<float> point (graph.frequencyToX (1000), graph.gainToY (2));

        mouse.press (point);
        EXPECT_EQ (graph.selectedBand, 0);
        EXPECT_EQ (panel.freqEditor.getText(), "1000");

        // x = 304 is the middle of the graph's 608 pixels and gives 632 Hz, the rounded geometric
        // mean of 20 and 20000. The processor gets a whole number of hertz, the same one the field
        // shows, so reading the fields back later does not move the band.
        mouse.drag ({ 304.0f, 37.5f });
        EXPECT_EQ (curve().bands[0].frequency, 632.0);
        EXPECT_EQ (panel.freqEditor.getText(), "632");
        EXPECT_EQ (panel.gainEditor.getText(), "7,5");

        // Away from the existing point a double click adds a band. It goes to the end of the list,
        // index 1, is selected at once and starts with a Q of 1.
        mouse.doubleClick ({ 500.0f, 100.0f });
        EXPECT_EQ (curve().bands.size(), 2u);
        EXPECT_EQ (graph.selectedBand, 1);
        EXPECT_EQ (panel.qEditor.getText(), "1,00");
        EXPECT_EQ (processor().getCurveName(), "Mine");
    }

    // A host restores a state, or another copy of the curve arrives: the band chosen may be
    // gone, and then nothing is chosen.
    TEST_F (PanelTest, ACurveShortenedFromOutsideClearsASelectionItNoLongerHas)
    {
        processor().setCurve ({ 0.0, { bell (100, 1), bell (1000, 2), bell (5000, 3) } }, "Mine");
        panel.selectBand (2);
        ASSERT_EQ (panel.freqEditor.getText(), "5000");

        processor().setCurve ({ 0.0, { bell (100, 1), bell (1000, 2) } }, "Mine");
        // This test changes the processor behind the panel's back, so the sync is what makes the
        // panel notice. Index 2 no longer exists among two bands, and keeping it would leave the
        // fields pointing past the end.
        panel.syncWithProcessor();

        EXPECT_EQ (panel.graph.selectedBand, -1);
        EXPECT_EQ (panel.freqEditor.getText(), String());
        EXPECT_FALSE (panel.freqEditor.isEnabled());
        EXPECT_FALSE (panel.deleteBandButton.isEnabled());
    }

    TEST_F (PanelTest, SyncTouchesNothingWhenNothingChanged)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        panel.selectBand (0);

        // A marker the panel would never write itself. It is set without a notification, so it is
        // not applied as an edit; if it is still there after the sync, the fields were not
        // rewritten.
        panel.gainEditor.setText ("left alone", false);
        panel.syncWithProcessor();
        EXPECT_EQ (panel.gainEditor.getText(), "left alone");

        // Each part of what is shown counts as a change: the curve, the name, the switch.
        processor().setCurve ({ 0.0, { bell (1000, 2.5) } }, "Mine");
        panel.syncWithProcessor();
        EXPECT_EQ (panel.gainEditor.getText(), "2,5");

        panel.gainEditor.setText ("left alone", false);
        // The same curve under another name: only the name differs, and that alone has to rewrite
        // the fields.
        processor().setCurve ({ 0.0, { bell (1000, 2.5) } }, "Renamed");
        panel.syncWithProcessor();
        EXPECT_EQ (panel.gainEditor.getText(), "2,5");

        panel.gainEditor.setText ("left alone", false);
        // Now the curve and the name stay and only the switch changes, which the graph must learn
        // of as well.
        host.setParameter ("headphones", 1.0f);
        panel.syncWithProcessor();
        EXPECT_EQ (panel.gainEditor.getText(), "2,5");
        EXPECT_TRUE (panel.graph.correctionOn);
    }

    // Keyboard focus needs the panel in a window of its own.
    class FocusedPanelTest : public PanelTest
    {
    protected:
        FocusedPanelTest()
        {
            panel.setVisible (true);
            // JUCE gives the keyboard focus only to a component that is showing in a window; the 0
            // means a bare window, with no title bar or frame.
            panel.addToDesktop (0);
#if JUCE_WINDOWS
            panel.toFront (true); // as OpenEditor::show does
#endif
        }

        ~FocusedPanelTest() override
        {
            // This destructor runs before PanelTest's, so the window is gone before the
            // look-and-feel is taken away and the panel destroyed.
            panel.removeFromDesktop();
            // Some tests move the pointer itself: it goes back where no window opens, so that it
            // brings up no tip in the windows of the tests after.
            juce::Desktop::setMousePosition (pointerOutOfTheWay);
        }

        static constexpr juce::Point<int> pointerOutOfTheWay{ 1270, 1015 };

        // Returns nothing because googletest's ASSERT macros demand it. A failed wait ends only
        // this helper, not the test that called it, though the test is marked as failed.
        void focus (juce::TextEditor& field)
        {
            // Taking the focus away from another field makes that field apply its text, so a call
            // to this helper can itself change the curve.
            field.grabKeyboardFocus();
            // The window comes to the front through the system's queue (later under wine); only
            // the window in front shows tips.
            ASSERT_TRUE (runMessagesUntil (
                [&field] { return field.hasKeyboardFocus (true) && juce::Process::isForegroundProcess(); },
                2000));
        }
    };

    TEST_F (FocusedPanelTest, AFieldBeingTypedInIsNotOverwritten)
    {
        processor().setCurve ({ -3.0, { bell (1000, 2) } }, "Mine");
        panel.selectBand (0);

        focus (panel.freqEditor);
        // Replaces the 1000 instead of adding to it, as the check for "12" shows: a field that
        // gets the focus has its text selected.
        panel.freqEditor.insertTextAtCaret ("12");
        // Changes both the frequency and the gain. After the sync the field being typed in must
        // still hold "12", while the gain field, which nobody is using, must follow.
        processor().setCurve ({ -3.0, { bell (2000, 4) } }, "Mine");
        panel.syncWithProcessor();
        EXPECT_EQ (panel.freqEditor.getText(), "12");
        EXPECT_EQ (panel.gainEditor.getText(), "4,0");

        focus (panel.preampEditor);
        panel.preampEditor.insertTextAtCaret ("-1");
        processor().setCurve ({ -5.0, { bell (2000, 4) } }, "Mine");
        panel.syncWithProcessor();
        EXPECT_EQ (panel.preampEditor.getText(), "-1");

        // Without a selection the band fields are emptied, focused or not.
        focus (panel.qEditor);
        panel.qEditor.insertTextAtCaret ("3");
        // Here the focus gives no protection: a text kept from a band that is no longer selected
        // would have nothing to apply to.
        panel.selectBand (-1);
        EXPECT_EQ (panel.qEditor.getText(), String());
    }

    // ON, the type box and the delete button can only be used on a band: without one they are
    // drawn faded, and the delete button keeps its tip to itself. Tips are only given to what is
    // on the screen.
    TEST_F (FocusedPanelTest, TheBandControlsLookDisabledWithoutABand)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        ui::TipsWindow tips (nullptr, [] { return true; });
        const auto p = currentPalette();

        // The pixel nearest to the text colour stands for how strongly a control is drawn: fully
        // lit ink almost reaches that colour, faded ink stays well away from it.
        const auto brightestInk = [&p] (juce::Component& control)
        {
            const auto image = renderOnBackground (control);
            return closestPixelTo (image, image.getBounds(), p.texto);
        };

        focus (panel.preampEditor); // the window is the one in front, where tips are shown
        panel.selectBand (0);
        EXPECT_EQ (tips.getTipFor (panel.deleteBandButton), "Deletes this band");

        for (auto* control :
             std::initializer_list<juce::Component*>{ &panel.activeButton, &panel.deleteBandButton })
            EXPECT_TRUE (sameColour (brightestInk (*control), p.texto, 40)) << control->getName();

        panel.selectBand (-1);
        EXPECT_EQ (tips.getTipFor (panel.deleteBandButton), String());

        // The limits are 40 for lit and 80 for faded, with a gap between them, so a colour in the
        // no man's land between the two states cannot pass as either.
        for (auto* control :
             std::initializer_list<juce::Component*>{ &panel.activeButton, &panel.deleteBandButton })
            EXPECT_FALSE (sameColour (brightestInk (*control), p.texto, 80)) << control->getName();

        // The box's arrow, in captions when usable, fades with it.
        const auto arrow = [this, &p]
        {
            const auto image = renderOnBackground (panel.typeBox);
            // Only the rightmost 20 pixels, where the arrow is; the text of the chosen type would
            // otherwise be found as well.
            return closestPixelTo (image, image.getBounds().removeFromRight (20), p.rotulos);
        };
        EXPECT_FALSE (sameColour (arrow(), p.rotulos, 24));
        panel.selectBand (0);
        EXPECT_TRUE (sameColour (arrow(), p.rotulos, 8));
    }

    // Return applies what was typed and lets the field go: it shows the value as applied, and no
    // selection is left in it.
    TEST_F (FocusedPanelTest, ReturnShowsTheValueAsAppliedAndLetsTheFieldGo)
    {
        struct Case
        {
            EqPanel::Field EqPanel::*field;
            const char* typed;
            const char* shown;
        };
        // Typed and shown differ on purpose: "1,2k" comes back as 1200, "-2" with a true minus and
        // one decimal, "0.5" with a comma and two. So the field must have been rewritten after
        // Return, not just left alone.
        const Case cases[] = {
            { &EqPanel::freqEditor, "1,2k", "1200" },
            { &EqPanel::gainEditor,
              "-2",
              "\xe2\x88\x92"
              "2,0" },
            { &EqPanel::qEditor, "0.5", "0,50" },
            { &EqPanel::preampEditor,
              " -3 dB",
              "\xe2\x88\x92"
              "3,0" },
        };

        PeerInput input;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.typed);
            processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
            panel.selectBand (0);
            auto& field = panel.*(c.field);

            // Unlike PanelTest::type, which calls the editor directly, this depends on the click
            // really giving the field the focus, hence the assertion that follows.
            input.click (field);
            ASSERT_TRUE (field.hasKeyboardFocus (true));
            input.type (field, c.typed);
            input.key (field, juce::KeyPress (juce::KeyPress::returnKey));
            dispatchPendingMessages();

            EXPECT_EQ (field.getText(), utf8 (c.shown));
            EXPECT_FALSE (field.hasKeyboardFocus (true));
            // A selection left behind would be drawn as if the field were still in use.
            EXPECT_TRUE (field.getHighlightedRegion().isEmpty());
        }
    }

    TEST_F (FocusedPanelTest, LeavingAFieldAppliesIt)
    {
        // The fraction of a hertz shows that leaving a field also reads back all the others: the
        // result has 1000, not 1000.4.
        processor().setCurve ({ 0.0, { bell (1000.4, 2) } }, "Mine");
        panel.selectBand (0);

        focus (panel.gainEditor);
        // Set without a notification and without Return, so only the move of the focus to the Q
        // field can apply it.
        panel.gainEditor.setText ("-6", false);
        focus (panel.qEditor);

        EXPECT_EQ (curve(), (Curve{ 0.0, { bell (1000, -6) } }));
    }

    // What a user does with the mouse on the graph while a field still holds the focus (the
    // field left focused after Return, or just clicked into), and what must survive it.
    TEST_F (FocusedPanelTest, AFieldThatHadTheFocusNeverUndoesOrMovesAnEditInTheGraph)
    {
        auto& graph = panel.graph;
        // Worked out at each call, from the frequency and gain a point has at that moment, as the
        // points move during the test.
        const auto pointOf = [&graph] (double frequency, double gain)
        { return juce::Point<float> (graph.frequencyToX (frequency), graph.gainToY (gain)); };
        PeerInput input;

        // A new curve, as the window's next tick shows it.
        const auto start = [this] (const Curve& curve)
        {
            processor().setCurve (curve, "Mine");
            panel.syncWithProcessor();
        };

        {
            SCOPED_TRACE ("\"1,2k\" and Return, then a drag, then a click into the Q field");
            start ({ 0.0, { bell (1000, 2) } });
            input.click (graph, pointOf (1000, 2));
            input.click (panel.freqEditor);
            input.type (panel.freqEditor, "1,2k");
            input.key (panel.freqEditor, juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_EQ (curve().bands[0].frequency, 1200.0);

            input.press (graph, pointOf (1200, 2));
            input.drag (graph, pointOf (500, 2));
            input.release (graph, pointOf (500, 2));
            // A snapshot of the curve after the drag. Pixels are coarser than hertz, so the
            // frequency is only near 500, and what follows is compared with this and not with 500.
            const auto dragged = curve();
            ASSERT_NEAR (dragged.bands[0].frequency, 500.0, 1.0);

            // The frequency field last had 1200 typed into it. If it still held that when another
            // field is clicked, applying it would throw the point back from 500 to 1200, so it has
            // to have taken over the dragged value.
            input.click (panel.qEditor);
            EXPECT_EQ (curve(), dragged);
            EXPECT_EQ (panel.freqEditor.getText(), String (juce::roundToInt (dragged.bands[0].frequency)));
        }
        {
            SCOPED_TRACE ("the frequency field focused on band 1, then band 2's point");
            start ({ 0.0, { bell (100, 2), bell (5000, -3) } });
            input.click (graph, pointOf (100, 2));
            input.click (panel.freqEditor);
            // The field holds 100, the frequency of the first band, when the selection moves to
            // the second. Applied after that move, it would put the second band at 100 Hz instead
            // of 5000.
            input.click (graph, pointOf (5000, -3));
            input.click (panel.gainEditor);

            EXPECT_EQ (curve(), (Curve{ 0.0, { bell (100, 2), bell (5000, -3) } }));
            EXPECT_EQ (panel.graph.selectedBand, 1);
            EXPECT_EQ (panel.freqEditor.getText(), "5000");
        }
        {
            SCOPED_TRACE ("the Q field focused, then the wheel over the point");
            start ({ 0.0, { bell (1000, 2) } });
            input.click (graph, pointOf (1000, 2));
            input.click (panel.qEditor);
            // This much wheel takes Q from 1.00 to 1.12 while its field has the focus. The field
            // must show the new value by the time it is left, or it would write 1.00 back.
            input.wheel (graph, pointOf (1000, 2), 0.5f);
            ASSERT_EQ (curve().bands[0].q, 1.12);

            input.click (panel.freqEditor);
            EXPECT_EQ (curve().bands[0].q, 1.12);
            EXPECT_EQ (panel.qEditor.getText(), "1,12");
        }
    }

    // Another window had the keyboard focus (the host's, a pop-up's, a colour picker's) when the
    // user clicked into the panel: the click chose the field, and the typing and Return go there,
    // whatever had the focus in the panel before.
    TEST_F (FocusedPanelTest, AfterAnotherWindowHadTheFocusOneClickIntoAFieldFocusesIt)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        PeerInput input;
        input.click (panel.graph, { panel.graph.frequencyToX (1000), panel.graph.gainToY (2) });

        // The last controls the user touched before the other window: a button, the type list,
        // or another field.
        const std::vector<std::pair<const char*, std::function<void()>>> before = {
            { "CORRECT", [&] { input.click (panel.correctButton); } },
            { "the type list",
              [&]
              {
                  input.click (panel.typeBox);
                  // Picks the first entry, the bell the band already is, so the list closes and
                  // the curve stays the same.
                  openWindows::chooseMenuEntry (0);
              } },
            { "the gain field", [&] { input.click (panel.gainEditor); } },
        };

        for (const auto& [what, touch] : before)
        {
            SCOPED_TRACE (what);
            touch();
            // Read after the touch and not before it: clicking CORRECT switches the correction
            // itself, and only a further switch, made by Return, would be wrong.
            const bool correctionBefore = correctionOn();

            {
                const ForeignWindow other;
                input.click (panel.freqEditor);
                runMessagesFor (100); // the system tells this window that it has the focus again
            }

            EXPECT_TRUE (panel.freqEditor.hasKeyboardFocus (false));
            input.type (panel.freqEditor, "500");
            input.key (panel.freqEditor, juce::KeyPress (juce::KeyPress::returnKey));
            runMessagesFor (20);

            EXPECT_EQ (curve().bands[0].frequency, 500.0);
            EXPECT_EQ (correctionOn(), correctionBefore);
            // Return must not open the type list either, which would be the sign that the type box
            // had kept the focus.
            EXPECT_EQ (openWindows::popupMenu(), nullptr);
            // Back to 1000 for the next pass. If 500 stayed, the next check for 500 would hold
            // even when the typing went nowhere.
            processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        }
    }

    TEST_F (FocusedPanelTest, NoButtonKeepsTheFocusSoReturnNeverClicksOne)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        panel.selectBand (0);
        PeerInput input;

        for (auto* control : std::initializer_list<juce::Component*>{ &panel.correctButton,
                                                                      &panel.activeButton,
                                                                      &panel.typeBox })
        {
            SCOPED_TRACE (control->getName());
            input.click (*control);

            if (openWindows::popupMenu() != nullptr) // the type list
                openWindows::chooseMenuEntry (0);

            // Taken after the click, which may itself have switched the correction or the band.
            // From here on, only Return could change anything.
            const auto before = curve();
            const bool correctionBefore = correctionOn();

            // Sent to the panel and not to the control, as a key press the window receives; it
            // would reach a button only if that button held the focus.
            input.key (panel, juce::KeyPress (juce::KeyPress::returnKey));
            runMessagesFor (20);

            EXPECT_FALSE (control->hasKeyboardFocus (true));
            EXPECT_EQ (curve(), before);
            EXPECT_EQ (correctionOn(), correctionBefore);
            EXPECT_EQ (openWindows::popupMenu(), nullptr);
        }
    }

    TEST_F (FocusedPanelTest, APanelDestroyedWhileAFieldHasTheFocusAppliesNothing)
    {
        // A second panel on the same processor, so that it can be destroyed in the middle of the
        // test while the fixture's panel and the curve live on.
        auto doomed = std::make_unique<EqPanel> (processor());
        doomed->setSize (608, 236);
        doomed->setVisible (true);
        doomed->addToDesktop (0);
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        doomed->selectBand (0);
        doomed->gainEditor.grabKeyboardFocus();
        doomed->gainEditor.insertTextAtCaret ("9");

        // Destroying the panel takes the focus from the field, which normally applies its text.
        // Here that would write a gain of 9 from a panel already half gone, so the curve must
        // still have 2.
        doomed.reset();

        EXPECT_EQ (curve(), (Curve{ 0.0, { bell (1000, 2) } }));
    }

    TEST_F (PanelTest, ClearRemovesTheCurveButKeepsTheSwitch)
    {
        const ScopedLanguage english (true);
        panel.loadCurveFile (curveFiles ("parametric").front());
        // Needs a file with at least three filters; the selection is there so that CLEAR has one
        // to drop.
        panel.selectBand (2);
        ASSERT_TRUE (correctionOn());

        click (panel.clearButton);

        EXPECT_EQ (curve(), Curve());
        EXPECT_EQ (processor().getCurveName(), String());
        EXPECT_EQ (panel.getStatusText(), String());
        EXPECT_EQ (panel.graph.selectedBand, -1);
        // CLEAR empties the curve, its name and the status, but the switch belongs to the user and
        // the host and stays on.
        EXPECT_TRUE (correctionOn());
        EXPECT_TRUE (panel.correctButton.getToggleState());
    }

    TEST_F (PanelTest, TheCorrectButtonSwitchesTheParameterAsAHostGesture)
    {
        const HeadphonesWatcher watcher (processor());

        click (panel.correctButton);
        EXPECT_TRUE (correctionOn());
        click (panel.correctButton);
        EXPECT_FALSE (correctionOn());

        // Two clicks, two complete gestures. Opening one and not closing it would leave a host
        // believing that the user still holds the control.
        EXPECT_EQ (watcher.events, (std::vector<std::string>{ "begin", "on", "end", "begin", "off", "end" }));

        // And it follows the host.
        host.setParameter ("headphones", 1.0f);
        // The button follows the parameter with no syncWithProcessor in between.
        EXPECT_TRUE (panel.correctButton.getToggleState());
    }

    // The name as it stands, with only what the system refuses in a file name replaced; never a
    // hidden file, never a path that JUCE would read as a home folder, always in the folder.
    TEST_F (PanelTest, SaveProposesTheCurvesNameInTheDocumentsFolder)
    {
        const auto documents = File::getSpecialLocation (File::userDocumentsDirectory);

        struct Case
        {
            bool english;
            const char* name;
            const char* file;
        };
        // Refused characters turn into "-", and a leading "~" or leading dots are dropped:
        // "../../elsewhere" becomes "..-..-elsewhere" and then "-..-elsewhere". A name with
        // nothing left, such as "~", falls back to the default name, which depends on the
        // language.
        const Case cases[] = {
            { true, "", "curve.txt" },
            { false, "", "curva.txt" },
            { true, "HD 650 (2018)", "HD 650 (2018).txt" },
            { true, "Sennheiser HD 650, 2018", "Sennheiser HD 650, 2018.txt" },
#if JUCE_WINDOWS
            // Windows refuses these in a file name, and drops dots and spaces at its end itself.
            { true, "AKG K-701 #2; \"calibrada\" @casa", "AKG K-701 #2; -calibrada- @casa.txt" },
            { true, "a<b>c:d|e?f*g\\h", "a-b-c-d-e-f-g-h.txt" },
            { true, "HD 650. ", "HD 650.txt" },
#else
            { true, "AKG K-701 #2; \"calibrada\" @casa", "AKG K-701 #2; \"calibrada\" @casa.txt" },
#endif
            { true, "~HD650", "HD650.txt" },
            { true, "~root", "root.txt" },
            { true, "..hidden", "hidden.txt" },
            { true, "~", "curve.txt" },
            { true, "../../elsewhere", "-..-elsewhere.txt" },
            { true, "AKG K/701", "AKG K-701.txt" },
            { true, "tab\there", "tab-here.txt" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const ScopedLanguage language (c.english);
            processor().setCurve ({}, c.name);
            const auto proposed = panel.defaultSaveFile();
            EXPECT_EQ (proposed.getFileName(), c.file);
            // Checked for each name: a separator or a "~" that came through would lead to another
            // folder, even where the file name looks right.
            EXPECT_EQ (proposed.getParentDirectory(), documents);
        }

        // A name longer than a file name may be is cut, whole characters only.
        processor().setCurve ({}, String::repeatedString (utf8 ("\xc3\xa9"), 200));
        const auto longest = panel.defaultSaveFile().getFileName();
        EXPECT_LE (longest.getNumBytesAsUTF8(), 255u);
        // 125 letters are 250 bytes and ".txt" makes 254; one letter more would make 256, over the
        // limit of 255.
        EXPECT_EQ (longest, String::repeatedString (utf8 ("\xc3\xa9"), 125) + ".txt");
    }

    TEST_F (PanelTest, SavesTheWritersTextWithCrLfLineEnds)
    {
        const ScopedLanguage english (true);
        // The second band is switched off and has a third decimal in its Q, to show that OFF bands
        // are saved too and how the writer rounds.
        processor().setCurve ({ -6.0, { bell (1000, 6), { false, vigila::lowShelf, 105, -2.5, 0.707 } } },
                              "Mine");
        const auto target = folder.getChildFile ("saved.txt");

        panel.saveCurveFile (target);

        juce::MemoryBlock bytes;
        // The raw bytes, since reading the file line by line would hide whether the line ends are
        // "\r\n".
        ASSERT_TRUE (target.loadFileAsData (bytes));
        EXPECT_EQ (bytes.toString(),
                   "Preamp: -6.0 dB\r\n"
                   "Filter 1: ON PK Fc 1000.0 Hz Gain 6.0 dB Q 1.00\r\n"
                   "Filter 2: OFF LSC Fc 105.0 Hz Gain -2.5 dB Q 0.71\r\n");
        EXPECT_EQ (panel.getStatusText(), "Saved: saved.txt");
        EXPECT_FALSE (panel.isStatusWarning());
        EXPECT_EQ (processor().getCurveName(), "Mine");

        // What was saved loads back as the same curve, under the file's name.
        const auto saved = curve();
        panel.loadCurveFile (target);
        // Not plain equality: the Q of 0.707 was written as 0.71 and comes back so.
        expectSameUpToTheWritersRounding (curve(), saved);
        EXPECT_EQ (processor().getCurveName(), "saved");
        EXPECT_EQ (panel.getStatusText(), "Loaded: 2 filters");
    }

    TEST_F (PanelTest, SaysSoWhenTheFileCannotBeWritten)
    {
        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        // The folder is missing and the panel does not create it, so the write has to fail on
        // every platform.
        const auto target = folder.getChildFile ("no such folder").getChildFile ("x.txt");

        struct Case
        {
            bool english;
            const char* status;
        };
        for (const auto& c :
             { Case{ true, "Couldn't save x.txt" }, Case{ false, "No se pudo guardar x.txt" } })
        {
            const ScopedLanguage language (c.english);
            panel.saveCurveFile (target);
            EXPECT_EQ (panel.getStatusText(), c.status);
            EXPECT_TRUE (panel.isStatusWarning());
        }

        const ScopedLanguage spanish (false);
        // The warning of the failed attempts must not stay behind after one that succeeds.
        panel.saveCurveFile (folder.getChildFile ("x.txt"));
        EXPECT_EQ (panel.getStatusText(), "Guardada: x.txt");
        EXPECT_FALSE (panel.isStatusWarning());
    }

    // A full disk or quota: nothing of the new text may be written, or only its first bytes.
    // The old file stays as it was, no temporary file is left beside it, and the panel says so.
    TEST_F (PanelTest, AWriteThatFailsKeepsTheOldFileAndSaysSo)
    {
        const ScopedLanguage english (true);
        processor().setCurve ({ -6.0, { bell (1000, 6), bell (100, -3) } }, "Mine");
        const String old = "Preamp: -1.0 dB\r\nFilter 1: ON PK Fc 500.0 Hz Gain 2.0 dB Q 1.00\r\n";
        const auto target = write ("saved.txt", old);

        // With 0 nothing can be written. With 20 the first line, 17 bytes with its line end, gets
        // through and three bytes of the next: a failure halfway, which would ruin a file that was
        // written in place.
        for (const long limit : { 0L, 20L })
        {
            SCOPED_TRACE (limit);
            // The limit is put on a whole process, so it is set in a child and ends with it. The
            // child's panel is not this one, so the lambda has to check the status itself and
            // return the answer.
            EXPECT_TRUE (passesInAChildProcess (
                [&]
                {
                    limitFileSizesTo (limit);
                    panel.saveCurveFile (target);
                    return panel.getStatusText() == "Couldn't save saved.txt" && panel.isStatusWarning();
                }));

            // The files, unlike the panel, are common to both processes, so what the child left on
            // disk can be checked from here.
            EXPECT_EQ (target.loadFileAsString(), old);
            // Just the old file: a temporary one left behind would make it two.
            EXPECT_EQ (folder.getNumberOfChildFiles (File::findFiles), 1);
        }
    }

#if ! JUCE_WINDOWS
    // A FIFO would wait for a writer for ever and freeze the host; /dev/zero would fill its
    // memory. Both have the size 0 a small file has. LOAD finds no usable filters in them.
    TEST_F (PanelTest, LoadNeitherWaitsForAFifoNorReadsADeviceWithoutEnd)
    {
        const ScopedLanguage english (true);
        const Curve before{ -1.0, { bell (500, 2) } };
        processor().setCurve (before, "Mine");
        // Named like a curve file, so the extension gives no hint that it is none.
        const auto fifo = folder.getChildFile ("x.txt");
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        const auto zero = folder.getChildFile ("zero.txt");
        // The link has an ordinary name in the test's folder but leads to the device, so the kind
        // of file has to be judged by its target and not by the link.
        ASSERT_TRUE (File ("/dev/zero").createSymbolicLink (zero, false));

        for (const auto& odd : { fifo, zero })
        {
            SCOPED_TRACE (odd.getFileName());
            // All conditions are joined in one result, as the child's panel and curve cannot be
            // read from the parent; only pass or fail comes back.
            EXPECT_TRUE (passesInAChildProcess (
                [&]
                {
                    panel.loadCurveFile (odd);
                    return panel.getStatusText()
                               == utf8 ("\xe2\x80\x9c") + odd.getFileName()
                                      + utf8 ("\xe2\x80\x9d has no usable filters")
                           && panel.isStatusWarning() && curve() == before && ! correctionOn();
                }));
        }
    }
#endif

    TEST_F (PanelTest, ShowsItsTextsAndTipsInBothLanguages)
    {
        struct Case
        {
            const char* what;
            // A function and not a string, since the text has to be read after the language has
            // changed, once for each language.
            std::function<String()> actual;
            const char* english;
            const char* spanish;
        };
        // ON has no tip in either language. The delete button gives its tip here though no band is
        // chosen; it is TipsWindow::getTipFor, in the focused test, that returns nothing for it
        // then.
        const Case cases[] = {
            { "CORRECT", [this] { return panel.correctButton.getButtonText(); }, "CORRECT", "CORREGIR" },
            { "LOAD", [this] { return panel.loadButton.getButtonText(); }, "LOAD", "CARGAR" },
            { "SAVE", [this] { return panel.saveButton.getButtonText(); }, "SAVE", "GUARDAR" },
            { "CLEAR", [this] { return panel.clearButton.getButtonText(); }, "CLEAR", "BORRAR" },
            { "ON", [this] { return panel.activeButton.getButtonText(); }, "ON", "ACTIVA" },
            { "delete", [this] { return panel.deleteBandButton.getButtonText(); }, "\xc3\x97", "\xc3\x97" },
            { "type 1", [this] { return panel.typeBox.getItemText (0); }, "Bell", "Campana" },
            { "type 2", [this] { return panel.typeBox.getItemText (1); }, "Low shelf", "Shelf graves" },
            { "type 3", [this] { return panel.typeBox.getItemText (2); }, "High shelf", "Shelf agudos" },
            { "CORRECT tip",
              [this] { return panel.correctButton.getTooltip(); },
              "Applies your headphones' curve (for listening only: it also lights the export warning)",
              "Aplica la curva de tus auriculares (solo para escuchar: tambi\xc3\xa9n enciende el aviso de "
              "exportar)" },
            { "LOAD tip",
              [this] { return panel.loadButton.getTooltip(); },
              "Opens your headphones' correction curve: parametric EQ as text (.txt) or a calibration file "
              "(.xps)",
              "Abre la curva de correcci\xc3\xb3n de tus auriculares: ecualizador param\xc3\xa9trico en texto "
              "(.txt) o archivo de calibraci\xc3\xb3n (.xps)" },
            { "SAVE tip",
              [this] { return panel.saveButton.getTooltip(); },
              "Saves the curve in the same format",
              "Guarda la curva en el mismo formato" },
            { "CLEAR tip",
              [this] { return panel.clearButton.getTooltip(); },
              "Removes the curve",
              "Quita la curva" },
            { "ON tip", [this] { return panel.activeButton.getTooltip(); }, "", "" },
            { "delete tip",
              [this] { return panel.deleteBandButton.getTooltip(); },
              "Deletes this band",
              "Borra esta banda" },
            { "graph tip",
              [this] { return panel.graph.getTooltip(); },
              "Drag a point = frequency and gain \xc2\xb7 wheel = Q \xc2\xb7 double-click = new band \xc2\xb7 "
              "right-click = type or delete",
              "Arrastrar un punto = frecuencia y ganancia \xc2\xb7 rueda = Q \xc2\xb7 doble clic = banda nueva "
              "\xc2\xb7 clic derecho = tipo o borrar" },
        };

        for (const bool english : { true, false })
        {
            const ScopedLanguage language (english);
            // Buttons, list entries and tips hold text that was set earlier; a new language shows
            // only after the panel has been told to set it again.
            panel.refreshTexts();

            for (const auto& c : cases)
                EXPECT_EQ (c.actual(), utf8 (english ? c.english : c.spanish)) << c.what;
        }
    }

    TEST_F (PanelTest, ANewLanguageKeepsTheTypeShown)
    {
        processor().setCurve ({ 0.0, { { true, vigila::highShelf, 8000, 2, 0.7 } } }, "Mine");
        panel.selectBand (0);

        const ScopedLanguage spanish (false);
        // Renames the entries of the type list. The selection must survive that, and the renaming
        // must not count as a choice by the user, which would write a type into the band.
        panel.refreshTexts();

        EXPECT_EQ (panel.typeBox.getSelectedId(), 3);
        EXPECT_EQ (panel.typeBox.getText(), "Shelf agudos");
        EXPECT_EQ (curve().bands[0].type, vigila::highShelf);
    }

    TEST_F (PanelTest, DrawsTheStatusInCaptionsOrInTheAlertColour)
    {
        const auto p = currentPalette();
        auto image = renderOnBackground (panel);
        EXPECT_TRUE (sameColour (closestPixelTo (image, panel.getStatusArea(), p.rotulos), p.rotulos, 8));
        // The limit is wide here, so that not even a pale edge in something like the alert colour
        // passes unnoticed.
        EXPECT_FALSE (sameColour (closestPixelTo (image, panel.getStatusArea(), alerta), alerta, 60));

        panel.loadCurveFile (write ("eq.txt", "GraphicEQ: 20 0\n"));
        image = renderOnBackground (panel);
        EXPECT_TRUE (sameColour (closestPixelTo (image, panel.getStatusArea(), alerta), alerta, 8));

        // The title in the text colour, the band caption in captions until a band is chosen.
        EXPECT_TRUE (sameColour (closestPixelTo (image, panel.getTitleArea(), p.texto), p.texto, 8));
        // The first 60 pixels of the row hold the caption alone, as the type box starts at 62 and
        // its text would otherwise be found too.
        const auto caption = panel.getBandRowArea().withWidth (60);
        EXPECT_FALSE (sameColour (closestPixelTo (image, caption, p.texto), p.texto, 30));

        processor().setCurve ({ 0.0, { bell (1000, 2) } }, "Mine");
        panel.selectBand (0);
        image = renderOnBackground (panel);
        EXPECT_TRUE (sameColour (closestPixelTo (image, caption, p.texto), p.texto, 8));

        // After CLEAR the load hint is back, in captions: it is no warning.
        click (panel.clearButton);
        image = renderOnBackground (panel);
        // Counts pixels instead of asking for the nearest one, so no trace of the old warning may
        // be left in the line.
        EXPECT_EQ (pictures::countPixelsNear (image, panel.getStatusArea(), alerta, 60), 0);
        EXPECT_TRUE (sameColour (closestPixelTo (image, panel.getStatusArea(), p.rotulos), p.rotulos, 8));
    }

    TEST_F (PanelTest, ANewThemeReachesTheTextTheFieldsAlreadyHold)
    {
        processor().setCurve ({ -6.3, { bell (1000, 2) } }, "Mine");
        panel.selectBand (0);

        {
            // As the window applies a new theme: its look-and-feel's colours, then its next tick.
            const pictures::ScopedPalette light (pictures::lightTheme());
            // A JUCE text editor keeps the colour with the text it already holds, and a new text
            // colour applies only to what is entered later. The fields therefore need their old
            // text recoloured, although neither the curve nor the selection changed.
            lookAndFeel.applyPalette();
            panel.syncWithProcessor();
            const auto image = renderOnBackground (panel);

            // Thin glyphs cover few whole pixels; the old text colour would be a plate away.
            for (auto* field : { &panel.freqEditor, &panel.gainEditor, &panel.qEditor, &panel.preampEditor })
                EXPECT_TRUE (sameColour (closestPixelTo (image, field->getBounds(), currentPalette().texto),
                                         currentPalette().texto,
                                         40))
                    << field->getText();
        }

        // The scoped palette has ended, so this takes the original colours up again; the
        // look-and-feel would otherwise keep the light ones.
        lookAndFeel.applyPalette();
    }

    TEST_F (PanelTest, ADialogStillOpenIsReplacedByTheNextAndClosedWithThePanel)
    {
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the system's dialogs run as programs of their own, not as windows to count";

        // JUCE's own dialogs open inside the window the panel is drawn in: here the panel alone.
        const auto dialogsIn = [] (juce::Component& window)
        {
            int dialogs = 0;

            // Only direct children are looked at, since the dialog is placed straight in the
            // panel's window.
            for (auto* child : window.getChildren())
                if (dynamic_cast<juce::FileChooserDialogBox*> (child) != nullptr)
                    ++dialogs;

            return dialogs;
        };
        // This count is global to the program, so the test compares it with the number at its
        // start and does not expect a fixed one.
        const auto openModals = []
        { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
        const auto showAlone = [] (juce::Component& window)
        {
            window.addToDesktop (0);
            window.setVisible (true);
        };
        const int before = openModals();

        showAlone (panel);
        panel.chooseFileToLoad();
        // Opening and closing both need the message queue to run before the dialogs can be
        // counted.
        dispatchPendingMessages();
        EXPECT_EQ (dialogsIn (panel), 1);

        panel.chooseFileToSave();
        dispatchPendingMessages();
        EXPECT_EQ (dialogsIn (panel), 1);
        // One dialog more than at the start, not two: the load dialog was really closed, not just
        // hidden behind the save dialog.
        EXPECT_EQ (openModals(), before + 1);

        auto other = std::make_unique<EqPanel> (processor());
        other->setSize (panel.getWidth(), panel.getHeight());
        showAlone (*other);
        other->chooseFileToLoad();
        dispatchPendingMessages();
        EXPECT_EQ (dialogsIn (*other), 1);
        EXPECT_EQ (openModals(), before + 2);

        // Destroying the second panel with its dialog open has to close that dialog only; the
        // first panel's stays.
        other.reset();
        dispatchPendingMessages();
        EXPECT_EQ (dialogsIn (panel), 1);
        EXPECT_EQ (openModals(), before + 1);
    }

    // The panel as a user sees it, on the window's background, with a published curve and a
    // band chosen: in the built-in and in a light theme, in English at 100 % and in Spanish at
    // 200 %.
    // The rows of an area holding ink of a colour, as runs of consecutive rows: one per line of
    // text.
    int linesOfInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
    {
        int lines = 0;
        bool inLine = false;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            // Looks at one row at a time, as a strip one pixel high.
            const bool inked = pictures::countPixelsNear (image, area.withY (y).withHeight (1), ink, 40) > 0;
            // Adds one only where an inked row follows a clean one. Ink in rows 4 to 11 and 15 to
            // 22, for example, gives 2, however tall each line is; lines that touch would count as
            // one.
            lines += inked && ! inLine ? 1 : 0;
            inLine = inked;
        }

        return lines;
    }

    // A name too long for the title row takes its height on two lines, squeezed if it must be,
    // and never spills out of the title; the title's tip has it whole, as the file was named.
    TEST_F (FocusedPanelTest, ALongCurveNameTakesTwoLinesAndItsTipHasItWhole)
    {
        const ScopedLanguage english (true);
        const auto file =
            File (VIGILA_CURVE_DATA)
                .getChildFile (
                    "parametric/legacy_gras_43ag-7_harman_over-ear_2018__HIFIMAN_Arya_ParametricEQ_245acb2.txt");
        const auto p = currentPalette();
        // The name is drawn after the heading in the same row and in the caption colour, so the
        // heading has to be cut off before lines are counted.
        const auto title = panel.getTitleArea();
        // Right of "HEADPHONES", whose box is its width and 10 more.
        const auto nameArea = title.withLeft (
            title.getX() + juce::roundToInt (textWidth (boldFont (13.0f), "HEADPHONES")) + 11);

        // The pointer itself is moved: the panel reads where it is.
        const auto tipAt = [this] (juce::Point<int> inPanel)
        {
            // The desktop wants screen coordinates, so the point is converted first; the messages
            // then run before the tip is asked for.
            juce::Desktop::setMousePosition (panel.localPointToGlobal (inPanel));
            dispatchPendingMessages();
            return panel.getTooltip();
        };

        EXPECT_EQ (tipAt (title.getCentre()), String()); // no curve, no name to show

        panel.loadCurveFile (file);
        const auto image = renderOnBackground (panel);
        EXPECT_EQ (linesOfInk (image, nameArea, p.rotulos), 2);
        // The title ends at 354 and LOAD starts at 362; these 8 pixels between them must stay free
        // of the name's colour.
        EXPECT_EQ (pictures::countPixelsNear (image, { title.getRight(), 0, 8, 30 }, p.rotulos, 40), 0);

        EXPECT_EQ (tipAt (title.getCentre()), file.getFileNameWithoutExtension());
        // Two pixels inside the corner: the whole title area answers with the tip, not only the
        // letters.
        EXPECT_EQ (tipAt (title.getTopRight().translated (-2, 2)), file.getFileNameWithoutExtension());

        // Elsewhere on the panel, and over a status shown whole, the panel has no tip.
        EXPECT_EQ (tipAt (panel.getStatusArea().getCentre()), String());
        // Four pixels into the band row lies the caption, which the panel draws itself; no child
        // covers that spot and answers for it.
        EXPECT_EQ (tipAt (panel.getBandRowArea().getTopLeft().translated (4, 4)), String());
    }

    // The graphic-EQ refusal of a published file keeps its advice on its line, squeezed; a status
    // too long for its line even so shows whole in the status line's tip.
    TEST_F (FocusedPanelTest, AStatusThatDoesNotFitItsLineShowsWholeInItsTip)
    {
        const ScopedLanguage english (true);
        const auto status = panel.getStatusArea();

        const auto tipOverStatus = [&]
        {
            juce::Desktop::setMousePosition (panel.localPointToGlobal (status.getCentre()));
            dispatchPendingMessages();
            return panel.getTooltip();
        };

        panel.loadCurveFile (
            File (VIGILA_CURVE_DATA)
                .getChildFile ("graphic/earbud__Apple_AirPods_(2nd_generation)_GraphicEQ.txt"));
        const auto refusal = panel.getStatusText();
        ASSERT_TRUE (refusal.endsWith ("take the parametric version")) << refusal;
        // Makes sure the case is the one meant: at its natural width the text is longer than the
        // line, so it can only fit if it is squeezed.
        ASSERT_GT (textWidth (plainFont (12.0f), refusal), static_cast<float> (status.getWidth()));
        // Squeezed, the whole text can be read on the line, so there is nothing for a tip to add.
        EXPECT_EQ (tipOverStatus(), String());

        // Squeezed across, not cut: its last letters end near the line's end, inside it.
        const auto image = renderOnBackground (panel);
        const auto ink = pictures::inkBounds (image, alerta, status);
        // The ink has to come within 24 pixels of the line's end. Text cut off early would stop
        // short of it, and text that spilled over would fail the next check.
        EXPECT_GT (ink.getRight(), status.getRight() - 24);
        EXPECT_LE (ink.getRight(), status.getRight());

        // 8 times 20 letters and "eq.txt" make 166 characters: too many for the line even when
        // squeezed, yet still allowed as a file name.
        const auto longName = String::repeatedString ("very_long_file_name_", 8) + "eq.txt";
        panel.loadCurveFile (write (longName, "GraphicEQ: 20 0; 1000 -2\n"));
        EXPECT_TRUE (panel.getStatusText().contains (longName));
        EXPECT_EQ (tipOverStatus(), panel.getStatusText());
    }

    TEST_F (PanelTest, PicturesOfThePanelWithAPublishedCurve)
    {
        struct Case
        {
            const char* name;
            bool lightTheme, english;
            float scale;
        };
        const Case cases[] = {
            { "panel-turquesa", false, true, 1.0f },
            { "panel-light", true, true, 1.0f },
            { "panel-turquesa-es-200", false, false, 2.0f },
            { "panel-light-es-200", true, false, 2.0f },
        };
        const auto file =
            File (VIGILA_CURVE_DATA)
                .getChildFile (
                    "parametric/legacy_harman_over-ear_2018__Sennheiser_HD_650_ParametricEQ_6282acb.txt");

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // The order of these steps matters: the palette first, then the look-and-feel that
            // takes its colours, then the texts, and the file last, as its status is written in
            // the language of that moment.
            const pictures::ScopedPalette palette (c.lightTheme ? pictures::lightTheme() : turquesaPalette);
            const ScopedLanguage language (c.english);
            lookAndFeel.applyPalette();
            panel.sendLookAndFeelChange();
            panel.refreshTexts();
            panel.loadCurveFile (file);
            panel.selectBand (2);

            const auto width = juce::roundToInt (608.0f * c.scale);
            const auto height = juce::roundToInt (236.0f * c.scale);
            // The picture has a margin of 16 on each side, in the panel's own pixels: 640 by 268
            // at scale 1, and 1280 by 536 at scale 2.
            juce::Image picture (juce::Image::ARGB,
                                 width + juce::roundToInt (32 * c.scale),
                                 height + juce::roundToInt (32 * c.scale),
                                 true);
            {
                // In a block of its own, so that the graphics context is finished before the
                // picture is saved.
                juce::Graphics g (picture);
                g.fillAll (currentPalette().fondo);
                // Scales first, so the shift has to be multiplied by the scale: 32 pixels at scale
                // 2. The result is the same as in renderOnBackground, which shifts first and
                // scales afterwards.
                g.addTransform (
                    juce::AffineTransform::scale (c.scale).translated (16 * c.scale, 16 * c.scale));
                panel.paintEntireComponent (g, true);
            }
            EXPECT_TRUE (pictures::savePicture (picture, c.name));
        }

        lookAndFeel.applyPalette();
    }
    // The longest texts the panel shows: the hints of an empty panel, and a peak warning with a
    // finding in the status line, in both languages.
    TEST_F (PanelTest, PicturesOfTheEmptyPanelAndOfAWarning)
    {
        for (const bool english : { true, false })
        {
            const ScopedLanguage language (english);
            const String suffix = english ? "-en" : "-es";
            panel.refreshTexts();

            // On the second pass the panel still holds the curve loaded in the first one, so it
            // has to be emptied before the hints can be seen again.
            panel.clearCurve();
            EXPECT_TRUE (
                pictures::savePicture (renderOnBackground (panel, 1.0f, 16), "panel-empty" + suffix));

            // A boost of 6 dB with a preamp of 0 goes above full level, which calls for the peak
            // warning, and the LP line gives a finding. Together they make a long status.
            panel.loadCurveFile (
                write ("peak.txt",
                       "Preamp: 0 dB\nFilter 1: ON PK Fc 1000 Hz Gain 6 dB Q 1\nFilter 2: ON LP "
                       "Fc 80 Hz\n"));
            panel.selectBand (0);
            EXPECT_TRUE (
                pictures::savePicture (renderOnBackground (panel, 1.0f, 16), "panel-warning" + suffix));
        }
    }
} // namespace
