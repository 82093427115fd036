/*
 * Drives an EqGraph through its mapping functions, simulated mouse, wheel and key input, and
 * rendered pictures, and checks what comes out against numbers worked by hand. The graph holds no
 * curve of its own here: it reads one through a callback and hands edited copies back through
 * another, so most tests set a curve on the processor, act on the graph, then read the processor
 * again. Two tallies in the fixture, edits and reported selections, show whether an action went
 * through the graph's callbacks. The drawing tests build on the same fixture and probe single
 * pixels or count colours in small areas, so they depend on the graph's fixed size.
 */
#include "curves/EqGraph.h"
#include "editor/TextHelpers.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/PeerInput.h"
#include "support/Pictures.h"
#include "support/PluginHost.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using juce::Point;
    using vigila::Curve;
    using vigila::CurveBand;

    using pictures::countPixelsNear;
    using pictures::render;
    using pictures::sameColour;

    // Parameters put the frequency first because tests vary it most, but CurveBand is filled in
    // the order active, type, frequency, gain, Q. Inside this namespace a plain "bell" means this
    // function, so the filter type has to be written vigila::bell.
    CurveBand bell (double frequency, double gain, double q = 1.0, bool active = true)
    {
        return { active, vigila::bell, frequency, gain, q };
    }

    // A graph at its size in the plug-in window, wired to a real processor the way the panel
    // wires it: reading the processor's curve, handing edits back to it, keeping the selection.
    class GraphTest : public ::testing::Test
    {
    protected:
        // Closes the loop that a drag or menu choice needs: the graph reads the curve from the
        // processor, and an edit goes back there, so the next read sees it. The lambdas capture
        // this and use the host, which outlives the graph because it is declared before it.
        GraphTest()
        {
            graph.setSize (608, 144);
            graph.readCurve = [this] { return host.processor().getCurve(); };
            graph.onCurveEdited = [this] (const Curve& edited)
            {
                // Counted before the curve is stored, so an edit that hands back an identical
                // curve still shows up.
                ++edits;
                host.processor().setCurve (edited, "test");
            };
            graph.onBandSelected = [this] (int band)
            {
                selections.push_back (band);
                // The reported selection, -1 for none, is written back into the graph here. Tests
                // also assign selectedBand directly, which adds nothing to selections.
                graph.selectedBand = band;
            };
        }

        // A test may end with a menu still open. The destructor body runs before the members are
        // destroyed, so the menu's pending callbacks are delivered while the graph, the host and
        // the tallies still exist.
        ~GraphTest() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            dispatchPendingMessages();
        }

        // Goes straight to the processor and past onCurveEdited, so preparing a curve never adds
        // to edits.
        void setCurve (const Curve& curve) { host.processor().setCurve (curve, "test"); }
        Curve curve() const { return host.processor().getCurve(); }

        // Finds a band's point with the graph's own mapping, so presses follow the graph's size. A
        // gain beyond 15 dB would land on the plot's edge, while a frequency outside 20 Hz to 20
        // kHz lands outside the plot.
        Point<float> pointOf (const CurveBand& band) const
        {
            return { graph.frequencyToX (band.frequency), graph.gainToY (band.gain) };
        }

        // Members are built from top to bottom and destroyed in reverse: mouse is constructed from
        // graph and must follow it, and the graph's callbacks use host.
        PluginHost host;
        EqGraph graph;
        MouseEvents mouse{ graph };
        int edits = 0;
        std::vector<int> selections;
    };

    // At 608 x 144 the plot is 552 wide and 118 high, from (28, 8): 0 dB at y = 67.
    TEST_F (GraphTest, MapsTheDesignSizeAsTabled)
    {
        EXPECT_FLOAT_EQ (graph.plotWidth(), 552.0f);
        EXPECT_FLOAT_EQ (graph.plotHeight(), 118.0f);

        struct FrequencyCase
        {
            double frequency;
            float x;
        };
        // Frequency is spread logarithmically, three decades over 552 px: x = 28 + 552 * log10 (f
        // / 20) / 3. For 10 Hz that gives 28 - 55.389 = -27.389. This direction is not clamped,
        // which keeps out-of-range bands off the plot instead of piling them up at its edge.
        const FrequencyCase frequencies[] = {
            { 20.0, 28.0f },       { 20000.0, 580.0f }, { 632.4555320336759, 304.0f }, // the geometric middle
            { 10.0, -27.389f }, // left of the component: never seen, never picked
            { 40000.0, 635.389f },
        };

        for (const auto& c : frequencies)
        {
            SCOPED_TRACE (c.frequency);
            EXPECT_NEAR (graph.frequencyToX (c.frequency), c.x, 0.001f);
        }

        struct XCase
        {
            float x;
            double frequency;
        };
        // The way back is clamped: x = -50 gives 20 Hz and x = 900 gives 20 kHz, so no pointer
        // position can produce a frequency outside the range.
        const XCase xs[] = {
            { 28.0f, 20.0 }, { 580.0f, 20000.0 }, { 304.0f, 632.4555 }, { -50.0f, 20.0 }, { 900.0f, 20000.0 },
        };

        for (const auto& c : xs)
        {
            SCOPED_TRACE (c.x);
            // The tolerance is relative because equal steps in x are equal ratios in frequency: it
            // allows 0.0002 Hz at 20 Hz and 0.2 Hz at 20 kHz.
            EXPECT_NEAR (graph.xToFrequency (c.x), c.frequency, c.frequency * 1.0e-5);
        }

        struct GainCase
        {
            double gain;
            float y;
        };
        // Gain is linear over 30 dB: y = 8 + (15 - gain) / 30 * 118, so -7.5 dB gives 8 + 88.5 =
        // 96.5. Unlike frequency it is clamped in both directions, so a 30 dB band is still drawn,
        // on the top edge at y = 8.
        const GainCase gains[] = {
            { 15.0, 8.0f },  { -15.0, 126.0f }, { 0.0, 67.0f },
            { -7.5, 96.5f }, { 30.0, 8.0f },    { -40.0, 126.0f },
        };

        for (const auto& c : gains)
        {
            SCOPED_TRACE (c.gain);
            EXPECT_FLOAT_EQ (graph.gainToY (c.gain), c.y);
        }

        struct YCase
        {
            float y;
            double gain;
        };
        const YCase ys[] = {
            { 8.0f, 15.0 }, { 126.0f, -15.0 }, { 67.0f, 0.0 },
            { 37.5f, 7.5 }, { -20.0f, 15.0 },  { 300.0f, -15.0 },
        };

        for (const auto& c : ys)
        {
            SCOPED_TRACE (c.y);
            EXPECT_NEAR (graph.yToGain (c.y), c.gain, 1.0e-5);
        }
    }

    TEST_F (GraphTest, AGraphTooSmallForAPlotStillMapsToFiniteValues)
    {
        // The margins take 56 px of width and 26 px of height, more than this size has, so both
        // plot dimensions must stop at 0 instead of going negative. The inverse mappings would
        // then divide by zero; they have to answer with 20 Hz and 0 dB, and the forward ones with
        // the plot's corner.
        graph.setSize (40, 20);
        EXPECT_EQ (graph.plotWidth(), 0.0f);
        EXPECT_EQ (graph.plotHeight(), 0.0f);
        EXPECT_EQ (graph.xToFrequency (100.0f), 20.0);
        EXPECT_EQ (graph.yToGain (3.0f), 0.0);
        EXPECT_EQ (graph.frequencyToX (1000.0), 28.0f);
        EXPECT_EQ (graph.gainToY (6.0), 8.0f);

        setCurve ({ 0.0, { bell (1000, 6) } });
        EXPECT_NO_FATAL_FAILURE (render (graph));
    }

    TEST_F (GraphTest, PicksTheNearestPointStrictlyWithinTenPixelsAndTheLowerNumberOnATie)
    {
        // The first two bands share one spot to force a tie, which the lower index must win. The
        // third lies far from both, so it can be hit on its own.
        const auto a = bell (1000, 0), b = bell (1000, 0), c = bell (5000, 3);
        setCurve ({ 0.0, { a, b, c } });
        const auto atA = pointOf (a), atC = pointOf (c);

        struct Case
        {
            const char* what;
            Point<float> position;
            int band;
        };
        const Case cases[] = {
            { "on two points at the same spot", atA, 0 },
            { "9.9 px away", atA + Point<float> (0.0f, 9.9f), 0 },
            { "exactly 10 px away", atA + Point<float> (0.0f, 10.0f), -1 },
            { "6 px from the third point", atC + Point<float> (6.0f, 0.0f), 2 },
            { "empty space", { 100.0f, 100.0f }, -1 },
        };

        for (const auto& k : cases)
        {
            SCOPED_TRACE (k.what);
            EXPECT_EQ (graph.bandAt (k.position), k.band);
        }

        // The nearer of two points within reach wins, whatever their order.
        setCurve ({ 0.0, { bell (1000, 0), bell (1000, 1.0) } });
        // The bands sit at y = 67 and y = 63.07. Three pixels up from the first is y = 64, which
        // is 3 px from band 0 but 0.93 px from band 1, so distance has to beat the lower index.
        const auto between = pointOf (bell (1000, 0)) + Point<float> (0.0f, -3.0f); // 1 dB is 3.93 px
        EXPECT_EQ (graph.bandAt (between), 1);
    }

    TEST_F (GraphTest, ABandAtTenHertzCanNeitherBeSeenNorPicked)
    {
        setCurve ({ 0.0, { bell (10, 0) } });

        // The point lies at x = -27.4, so even the leftmost pixel is more than 27 px away.
        // Clamping the point to the plot's edge would make it pickable here.
        for (const float x : { 0.0f, 1.0f, 5.0f })
            EXPECT_EQ (graph.bandAt ({ x, 67.0f }), -1) << x;

        mouse.press ({ 0.0f, 67.0f });
        EXPECT_EQ (selections, std::vector<int> ({ -1 }));
    }

    TEST_F (GraphTest, APressSelectsThePointUnderItAndEmptySpaceDeselects)
    {
        const auto second = bell (2000, -3);
        setCurve ({ 0.0, { bell (100, 3), second } });

        // The press lands 2.8 px off the centre, within reach, and releasing must not report the
        // selection a second time. The later press on empty space reports -1, and selecting alone
        // is never an edit.
        mouse.press (pointOf (second) + Point<float> (2.0f, 2.0f));
        mouse.release (pointOf (second));
        mouse.press ({ 450.0f, 120.0f });

        EXPECT_EQ (selections, std::vector<int> ({ 1, -1 }));
        EXPECT_EQ (edits, 0);
    }

    TEST_F (GraphTest, DraggingMovesTheSelectedBandToWholeHertzAndTenthsOfADecibel)
    {
        struct Case
        {
            const char* what;
            Point<float> to;
            double frequency, gain;
        };
        const Case cases[] = {
            { "the middle of the plot", { 304.0f, 37.5f }, 632.0, 7.5 },
            { "far left and above", { -50.0f, -50.0f }, 20.0, 15.0 },
            { "far right and below", { 700.0f, 300.0f }, 20000.0, -15.0 },
            { "half way up the lower half", { 28.0f, 96.5f }, 20.0, -7.5 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // A Q other than the default 1.0, a second band and a preamp are there so the checks
            // below notice a drag that rebuilds the band or the curve instead of changing just
            // frequency and gain.
            const auto start = bell (1000, 0, 2.5);
            setCurve ({ -4.0, { bell (100, 3), start } });

            // The press is what selects band 1; the drag then acts on the selected band. In the
            // first case x = 304 maps to 632.46 Hz, which is stored as 632, and y = 37.5 maps to
            // 7.5 dB.
            mouse.press (pointOf (start));
            mouse.drag (c.to);

            const auto moved = curve().bands[1];
            EXPECT_DOUBLE_EQ (moved.frequency, c.frequency);
            EXPECT_DOUBLE_EQ (moved.gain, c.gain);
            EXPECT_EQ (moved.q, 2.5);
            EXPECT_EQ (curve().bands[0], bell (100, 3));
            EXPECT_EQ (curve().preamp, -4.0);
        }
    }

    TEST_F (GraphTest, DraggingRoundsHalvesAwayFromZero)
    {
        // 120 px of plot height: 4 px per dB, so a pixel is exactly a quarter of a dB.
        graph.setSize (608, 146);
        const auto start = bell (1000, 0);

        for (const auto& [y, gain] : { std::pair{ 67.0f, 0.3 }, std::pair{ 69.0f, -0.3 } })
        {
            setCurve ({ 0.0, { start } });
            mouse.press (pointOf (start));
            mouse.drag ({ 200.0f, y });
            EXPECT_DOUBLE_EQ (curve().bands[0].gain, gain) << y;
        }
    }

    TEST_F (GraphTest, ADragStartedOnEmptySpaceOrWithTheRightButtonMovesNothing)
    {
        const Curve original{ 0.0, { bell (1000, 0) } };
        setCurve (original);

        // Pressing empty space clears the selection, so the following drag has no band to move.
        mouse.press ({ 100.0f, 20.0f });
        mouse.drag ({ 300.0f, 40.0f });
        EXPECT_EQ (curve(), original);

        // Selecting the band by hand leaves the right button as the one reason for the drag to do
        // nothing.
        graph.selectedBand = 0;
        mouse.drag ({ 300.0f, 40.0f }, MouseEvents::rightButton());
        EXPECT_EQ (curve(), original);
        EXPECT_EQ (edits, 0);
    }

    TEST_F (GraphTest, DraggingNeverTakesABandBelowTwentyHertz)
    {
        // The limit applies to the band being dragged. The 10 Hz band that was already in the
        // curve must come through the edit unchanged, not be pulled up to 20 Hz.
        const auto start = bell (1000, 0);
        setCurve ({ 0.0, { bell (10, 2), start } });

        mouse.press (pointOf (start));
        mouse.drag ({ -200.0f, 67.0f });

        EXPECT_EQ (curve().bands[1].frequency, 20.0);
        EXPECT_EQ (curve().bands[0], bell (10, 2));
    }

    TEST_F (GraphTest, DoubleClickingEmptySpaceAddsABellAndSelectsIt)
    {
        setCurve ({ -2.0, { bell (100, 3), bell (1000, -3), bell (8000, 2) } });

        // The new band takes its frequency and gain from the pointer, rounded as in a drag, with Q
        // 1.0 and active. It is appended, not sorted by frequency, so its index is 3 although 632
        // Hz lies between the existing bands.
        mouse.doubleClick ({ 304.0f, 37.5f });

        const auto after = curve();
        ASSERT_EQ (after.bands.size(), 4u);
        EXPECT_EQ (after.bands[3], (CurveBand{ true, vigila::bell, 632.0, 7.5, 1.0 }));
        EXPECT_EQ (after.preamp, -2.0);
        EXPECT_EQ (selections.back(), 3);
        EXPECT_EQ (graph.selectedBand, 3);
    }

    TEST_F (GraphTest, DoubleClickingAPointOrATwelveBandCurveAddsNothing)
    {
        Curve full;

        // The bands run from 30 to 360 Hz, all left of x = 259, so the double click at x = 400 is
        // on empty space and the limit of twelve alone stops the addition.
        for (int i = 0; i < 12; ++i)
            full.bands.push_back (bell (30.0 * (i + 1), 0));

        setCurve (full);
        mouse.doubleClick ({ 400.0f, 20.0f });
        EXPECT_EQ (curve(), full);

        const Curve three{ 0.0, { bell (100, 3), bell (1000, -3), bell (8000, 2) } };
        setCurve (three);
        mouse.doubleClick (pointOf (three.bands[1]));
        EXPECT_EQ (curve(), three);
        EXPECT_EQ (edits, 0);
    }

    TEST_F (GraphTest, TheWheelStepsQByTwelvePercentToHundredthsWithinItsLimits)
    {
        struct Case
        {
            double q;
            std::vector<float> wheel;
            double expected;
        };
        // Each wheel event is one full step by its sign, whatever its size, and the result is
        // rounded before the next: 1.00 * 1.12 = 1.12, then 1.2544 becomes 1.25. In the last case
        // -0.1 counts as much as -1.0: 1.25 / 1.12 gives 1.12, then 1.00. At the ends, 19 * 1.12 =
        // 21.28 is held to 20 and 0.10 / 1.12 is held to 0.10.
        const Case cases[] = {
            { 1.00, { 1.0f }, 1.12 },         { 1.00, { 1.0f, 1.0f }, 1.25 }, { 1.00, { -1.0f }, 0.89 },
            { 0.10, { -1.0f }, 0.10 },        { 19.00, { 1.0f }, 20.00 },     { 20.00, { 0.2f }, 20.00 },
            { 1.25, { -0.1f, -1.0f }, 1.00 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.q);
            const auto band = bell (1000, 4, c.q);
            setCurve ({ 0.0, { band } });

            // The same position serves for repeated events because changing Q does not move the
            // point. A wheel over a point also selects it, as checked below.
            for (const auto delta : c.wheel)
                mouse.wheel (pointOf (band), delta);

            EXPECT_DOUBLE_EQ (curve().bands[0].q, c.expected);
            EXPECT_EQ (graph.selectedBand, 0);
        }
    }

    TEST_F (GraphTest, TheWheelOffAPointActsOnTheSelectedBandAndNotSideways)
    {
        setCurve ({ 0.0, { bell (100, 0), bell (1000, 0) } });

        mouse.wheel ({ 400.0f, 20.0f }, 1.0f);
        EXPECT_EQ (edits, 0); // nothing selected

        // With a band selected, the sideways movement is the one thing left that can keep the next
        // event from editing.
        graph.selectedBand = 1;
        mouse.wheel ({ 400.0f, 20.0f }, 0.0f, 1.0f);
        EXPECT_EQ (edits, 0);

        mouse.wheel ({ 400.0f, 20.0f }, 1.0f);
        EXPECT_DOUBLE_EQ (curve().bands[1].q, 1.12);
        EXPECT_EQ (curve().bands[0].q, 1.0);
    }

    // A window around the graph that would scroll on the wheel, with the graph in it.
    struct ScrollingParent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++scrolls; }
        int scrolls = 0;
    };

    // The wheel over the graph is the graph's, whether it changes a Q or nothing: what holds
    // the graph never scrolls.
    TEST_F (GraphTest, TheWheelNeverReachesWhatHoldsTheGraph)
    {
        // A JUCE component that does not handle the wheel passes the event to its parent, so any
        // event the graph lets through is counted there. Adding the parent to the desktop gives
        // both a native window for PeerInput to send to.
        ScrollingParent parent;
        parent.setSize (608, 144);
        parent.addAndMakeVisible (graph);
        parent.addToDesktop (0);
        parent.setVisible (true);
        setCurve ({ 0.0, { bell (1000, 0) } });
        PeerInput input;

        input.wheel (graph, { 400.0f, 20.0f }, 1.0f); // empty space, nothing selected
        input.wheel (graph, pointOf (bell (1000, 0)), 1.0f);
        // A wheel event with no movement must be swallowed too. Q ends at 1.12, so of the three
        // events just the second one edited.
        input.wheel (graph, pointOf (bell (1000, 0)), 0.0f);

        EXPECT_EQ (parent.scrolls, 0);
        EXPECT_DOUBLE_EQ (curve().bands[0].q, 1.12);
        // The parent is local and is destroyed before the graph, a fixture member. JUCE parents do
        // not delete children added with addAndMakeVisible, so the graph survives.
        parent.removeFromDesktop();
    }

    struct MenuItem
    {
        int id;
        juce::String text;
        bool ticked;
    };

    // Flattens a menu to what the tests compare, in display order. Separators are left out so that
    // an item's index plus one equals its id.
    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isTicked });

        return items;
    }

    TEST_F (GraphTest, TheBandMenuTicksTheBandsCurrentTypeAndState)
    {
        // Type and state differ from those of band 0 and from the defaults, so reading the wrong
        // band would tick the wrong items.
        setCurve ({ 0.0, { bell (100, 0), { false, vigila::lowShelf, 1000, 3, 0.7 } } });

        const std::vector<std::tuple<bool, std::vector<const char*>>> languages = {
            { true, { "Bell (PK)", "Low shelf (LSC)", "High shelf (HSC)", "On", "Delete" } },
            { false,
              { "Campana (PK)", "Shelf de graves (LSC)", "Shelf de agudos (HSC)", "Activa", "Borrar" } },
        };

        for (const auto& [english, texts] : languages)
        {
            // The menu's texts are made when it is built, so the language has to be in force
            // before bandMenu is called.
            const ScopedLanguage language (english);
            const auto items = itemsOf (graph.bandMenu (1));
            ASSERT_EQ (items.size(), 5u);

            for (size_t i = 0; i < items.size(); ++i)
            {
                SCOPED_TRACE (texts[i]);
                EXPECT_EQ (items[i].id, static_cast<int> (i) + 1);
                EXPECT_EQ (items[i].text, juce::String::fromUTF8 (texts[i]));
                // The band is an inactive low shelf: just index 1 is ticked, "On" stays clear, and
                // "Delete" is an action without a state.
                EXPECT_EQ (items[i].ticked, i == 1);
            }
        }

        // Ticks come from the curve as it is now.
        setCurve ({ 0.0, { bell (100, 0), { true, vigila::highShelf, 1000, 3, 0.7 } } });
        const auto items = itemsOf (graph.bandMenu (1));
        EXPECT_TRUE (items[2].ticked);
        EXPECT_TRUE (items[3].ticked);
        EXPECT_FALSE (items[4].ticked);
    }

    TEST_F (GraphTest, EachMenuItemEditsTheBandItWasOpenedOn)
    {
        const auto first = bell (100, 2);
        const CurveBand second{ true, vigila::bell, 1000, 3, 0.7 };

        struct Case
        {
            int id;
            std::vector<CurveBand> bands;
        };
        // Ids 1 to 3 set the type, 4 flips active and 5 removes the band. Id 1 leaves the curve as
        // it was, because the band is already a bell.
        const Case cases[] = {
            { 1, { first, second } },
            { 2, { first, { true, vigila::lowShelf, 1000, 3, 0.7 } } },
            { 3, { first, { true, vigila::highShelf, 1000, 3, 0.7 } } },
            { 4, { first, { false, vigila::bell, 1000, 3, 0.7 } } },
            { 5, { first } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.id);
            setCurve ({ -3.0, { first, second } });
            graph.selectedBand = 1;
            // Selections pile up over the cases, so they are cleared to show what this one choice
            // reports. Deleting reports -1, since the index no longer names the same band; the
            // other choices keep the selection and report nothing.
            selections.clear();

            graph.bandMenuClosed (1, c.id);

            EXPECT_EQ (curve(), (Curve{ -3.0, c.bands }));
            EXPECT_EQ (selections, c.id == 5 ? std::vector<int> ({ -1 }) : std::vector<int>());
        }
    }

    TEST_F (GraphTest, AMenuDismissedOrClosingOnABandThatNoLongerExistsChangesNothing)
    {
        setCurve ({ 0.0, { bell (100, 0), bell (1000, 0), bell (5000, 0) } });
        // The handler is made for index 2 while that band exists and is called after the curve has
        // shrunk to two. It has to check the index against the curve as it is at closing time.
        const auto handler = graph.bandMenuHandler (2);

        // JUCE reports 0 when a menu closes without a choice, so no item may use 0 as its id.
        handler (0);
        EXPECT_EQ (edits, 0);

        // While the menu was open, the third band went away.
        const Curve shorter{ 0.0, { bell (100, 0), bell (1000, 0) } };
        setCurve (shorter);

        for (const int id : { 1, 2, 3, 4, 5 })
            handler (id);

        EXPECT_EQ (curve(), shorter);
        EXPECT_EQ (edits, 0);
        EXPECT_TRUE (selections.empty());
    }

    // The menu as a user works it: opened by a right-click, then an item chosen with the keys.
    void chooseFromOpenMenu (std::initializer_list<int> keys)
    {
        // An open popup menu is the topmost modal component. If there is none, the assertion
        // leaves this helper but not the test that called it.
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);

        for (const auto key : keys)
            menu->keyPressed (juce::KeyPress (key));

        // The menu's result is delivered through the message loop, not from within keyPressed, so
        // the checks that follow depend on this call.
        dispatchPendingMessages();
    }

    TEST_F (GraphTest, ARightClickOnAPointSelectsItAndOpensTheMenu)
    {
        const auto band = bell (1000, 3);
        setCurve ({ 0.0, { bell (100, 0), band } });

        // A right press on empty space still clears the selection, which is where the -1 in the
        // list below comes from.
        mouse.press ({ 400.0f, 100.0f }, MouseEvents::rightButton());
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()); // empty space: no menu

        mouse.press (pointOf (band), MouseEvents::rightButton());
        EXPECT_EQ (selections, std::vector<int> ({ -1, 1 }));

        // The first item makes it a bell again: nothing changes but the curve is handed back.
        chooseFromOpenMenu ({ juce::KeyPress::downKey, juce::KeyPress::returnKey });
        EXPECT_EQ (edits, 1);
        EXPECT_EQ (curve().bands[1], band);

        // The last item deletes it and clears the selection.
        mouse.press (pointOf (band), MouseEvents::rightButton());
        // With nothing highlighted yet, the up key wraps to the last item, so the test reaches
        // "Delete" without counting items.
        chooseFromOpenMenu ({ juce::KeyPress::upKey, juce::KeyPress::returnKey });
        EXPECT_EQ (curve(), (Curve{ 0.0, { bell (100, 0) } }));
        EXPECT_EQ (graph.selectedBand, -1);
    }

    TEST_F (GraphTest, ADismissedMenuChangesNothing)
    {
        const auto band = bell (1000, 3);
        setCurve ({ 0.0, { band } });

        mouse.press (pointOf (band), MouseEvents::rightButton());
        chooseFromOpenMenu ({ juce::KeyPress::escapeKey });

        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (edits, 0);
    }

    TEST_F (GraphTest, AMenuThatClosesAfterItsGraphIsGoneReachesNothing)
    {
        setCurve ({ 0.0, { bell (1000, 3) } });
        auto doomed = std::make_unique<EqGraph>();
        // This graph has its own wiring to the same processor, since the fixture's graph must stay
        // alive. If a late choice got through, it would show in edits.
        doomed->setSize (608, 144);
        doomed->readCurve = [this] { return curve(); };
        doomed->onCurveEdited = [this] (const Curve&) { ++edits; };
        const auto point = Point<float> (doomed->frequencyToX (1000), doomed->gainToY (3));
        // Taken while the graph is alive and called after it is gone, to test the handler on its
        // own besides the route through the real menu.
        const auto leftBehind = doomed->bandMenuHandler (0);

        MouseEvents (*doomed).press (point, MouseEvents::rightButton());
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);
        // The menu is a window of its own, so it outlasts the graph that opened it; its pointer
        // stays usable below.
        doomed.reset();

        // "Delete", chosen in the menu still on screen.
        menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
        leftBehind (5);

        EXPECT_EQ (edits, 0);
        EXPECT_EQ (curve().bands.size(), 1u);
    }

    class GraphDrawing : public GraphTest
    {
    protected:
        // Looks up the palette at each call, so it follows a ScopedPalette created inside a test.
        Palette p() const { return currentPalette(); }

        // The plot between the grid labels, left of a band at 1 kHz.
        static juce::Rectangle<int> leftOfThePoint() { return { 100, 8, 200, 118 }; }
    };

    TEST_F (GraphDrawing, TheCurveIsInTheAccentWithCorrectionOnAndSecondaryWithItOff)
    {
        const pictures::ScopedPalette palette (pictures::lightTheme());
        setCurve ({ 0.0, { bell (1000, 6) } });

        graph.correctionOn = true;
        const auto on = render (graph);
        // The area is 200 columns wide and holds no point, so the coloured pixels come from the
        // curve. More than 150 means it is visible over most of the width, allowing for blended
        // edge pixels.
        EXPECT_GT (countPixelsNear (on, leftOfThePoint(), p().acento, 4), 150);
        EXPECT_EQ (countPixelsNear (on, leftOfThePoint(), p().secundario, 4), 0);

        graph.correctionOn = false;
        const auto off = render (graph);
        EXPECT_GT (countPixelsNear (off, leftOfThePoint(), p().secundario, 4), 150);
        EXPECT_EQ (countPixelsNear (off, leftOfThePoint(), p().acento, 4), 0);
    }

    TEST_F (GraphDrawing, WarnsInTheAlertColourWhenTheCorrectedCurveRisesAboveZero)
    {
        const ScopedLanguage english (true);
        // The plot inset by 6 px at the sides: 28 + 6 = 34 on the left, and the right edge is 34 +
        // 540 = 574.
        const juce::Rectangle<int> warningBox (34, 12, 540, 110);

        setCurve ({ 0.0, { bell (1000, 6) } });
        EXPECT_EQ (graph.peakWarning(),
                   juce::String::fromUTF8 ("peaks at +6,0 dB \xc2\xb7 lower the PREAMP"));
        const auto warned = render (graph);
        EXPECT_GT (countPixelsNear (warned, warningBox, alerta, 4), 20);

        // Right-aligned at the top of the plot.
        const auto textWide = juce::roundToInt (textWidth (boldFont (11.0f), graph.peakWarning()));
        EXPECT_GT (countPixelsNear (warned, { 574 - textWide, 12, textWide, 14 }, alerta, 4), 20);
        EXPECT_EQ (countPixelsNear (warned, { 34, 12, 540 - textWide - 4, 110 }, alerta, 4), 0);

        // The preamp counts towards the peak: 6 - 6 = 0 dB gives no warning, and further down 6 -
        // 1 gives +5,0. The decimal comma is used in both languages.
        setCurve ({ -6.0, { bell (1000, 6) } });
        EXPECT_EQ (graph.peakWarning(), juce::String());
        EXPECT_EQ (countPixelsNear (render (graph), graph.getLocalBounds(), alerta, 4), 0);

        const ScopedLanguage spanish (false);
        setCurve ({ -1.0, { bell (1000, 6) } });
        EXPECT_EQ (graph.peakWarning(),
                   juce::String::fromUTF8 ("sube hasta +5,0 dB \xc2\xb7 baja el PREAMP"));
    }

    TEST_F (GraphDrawing, TheDrawnCurveLeavesOutThePreamp)
    {
        const ScopedLanguage english (true);
        setCurve ({ 0.0, { bell (1000, 6) } });
        const auto warned = render (graph);
        // Has to be measured before the second setCurve: with the preamp at -6 the warning is
        // empty and has no width.
        const auto textWide = juce::roundToInt (textWidth (boldFont (11.0f), graph.peakWarning()));

        setCurve ({ -6.0, { bell (1000, 6) } });
        const auto lowered = render (graph);

        // Everything but the warning is the same picture.
        const juce::Rectangle<int> warning (574 - textWide - 2, 10, textWide + 4, 18);
        int differences = 0;

        for (int y = 0; y < warned.getHeight(); ++y)
            for (int x = 0; x < warned.getWidth(); ++x)
                if (! warning.contains (x, y) && warned.getPixelAt (x, y) != lowered.getPixelAt (x, y))
                    ++differences;

        EXPECT_EQ (differences, 0);
    }

    // An inactive band adds exactly 0 dB, so the preamp alone is the peak: a twentieth of a dB
    // above 0 is let through, anything more warns.
    TEST_F (GraphDrawing, TheWarningStartsAboveAPeakOfFiveHundredthsOfADecibel)
    {
        const ScopedLanguage english (true);
        setCurve ({ 0.05, { bell (1000, 6, 1.0, false) } });
        EXPECT_EQ (graph.peakWarning(), juce::String());

        // 0.06 dB is over the limit and is shown rounded to a tenth, as +0,1.
        setCurve ({ 0.06, { bell (1000, 6, 1.0, false) } });
        EXPECT_EQ (graph.peakWarning(),
                   juce::String::fromUTF8 ("peaks at +0,1 dB \xc2\xb7 lower the PREAMP"));
    }

    TEST_F (GraphDrawing, InactiveBandsAreDrawnInThePlateColourAndAddNothing)
    {
        graph.correctionOn = true;
        setCurve ({ 0.0, { bell (1000, 6, 1.0, false) } });
        const auto image = render (graph);
        const auto centre = pointOf (bell (1000, 6)).roundToInt();

        // Sampled 4 px to the left of the centre to miss the number written in the middle.
        EXPECT_TRUE (sameColour (image.getPixelAt (centre.x - 4, centre.y), p().placa));
        EXPECT_EQ (graph.peakWarning(), juce::String());
        // The curve stays on 0 dB: nothing of it above -1 dB's height left of the point.
        EXPECT_EQ (countPixelsNear (image, { 100, 8, 200, 55 }, p().acento, 4), 0);
    }

    // Its plate-coloured point would vanish into the graph: it is ringed in the colour it has when
    // on, and its number is written in the ink that stands out of the plate, in either theme.
    TEST_F (GraphDrawing, AnInactiveBandIsRingedInItsColourAndNumberedReadably)
    {
        for (const auto& theme : { turquesaPalette, pictures::lightTheme() })
        {
            const pictures::ScopedPalette palette (theme);
            setCurve ({ 0.0, { bell (1000, 6, 1.0, false) } });
            // The true centre, (340.6, 43.4), rounds to (341, 43). Counting from pixel middles,
            // both edge boxes below then reach from 5.1 to 7.1 px away from it, which is why their
            // offsets look uneven. Searching for the closest pixel allows for smoothed edges.
            const auto centre = pointOf (bell (1000, 6)).roundToInt();

            for (const bool on : { true, false })
            {
                SCOPED_TRACE (juce::String (theme == turquesaPalette ? "turquesa" : "light")
                              + (on ? ", correction on" : ", correction off"));
                graph.correctionOn = on;
                const auto image = render (graph);
                const auto ring = on ? p().acento : p().secundario;

                // On the point's edge, left and below.
                EXPECT_TRUE (
                    sameColour (pictures::closestPixelTo (image, { centre.x - 8, centre.y - 1, 3, 3 }, ring),
                                ring,
                                24));
                EXPECT_TRUE (
                    sameColour (pictures::closestPixelTo (image, { centre.x - 1, centre.y + 5, 3, 3 }, ring),
                                ring,
                                24));
                EXPECT_TRUE (sameColour (image.getPixelAt (centre.x - 4, centre.y - 3), p().placa, 8));

                // The number "1" in the text colour, which buttons write on plates.
                const juce::Rectangle<int> number (centre.x - 3, centre.y - 4, 6, 9);
                EXPECT_TRUE (sameColour (pictures::closestPixelTo (image, number, p().texto), p().texto, 40));
                EXPECT_FALSE (
                    sameColour (pictures::closestPixelTo (image, number, p().fondo), p().fondo, 24));
            }
        }
    }

    TEST_F (GraphDrawing, PointsAreNumberedAndColouredAndTheSelectedOneIsRinged)
    {
        const pictures::ScopedPalette palette (pictures::lightTheme());
        const auto band = bell (1000, 6);
        setCurve ({ 0.0, { bell (100, -6), band } });
        // Rounded to whole pixels for probing, which shifts the centre by up to half a pixel.
        const auto centre = pointOf (band).roundToInt();
        const auto other = pointOf (bell (100, -6)).roundToInt();

        for (const bool on : { true, false })
        {
            SCOPED_TRACE (on ? "correction on" : "correction off");
            graph.correctionOn = on;
            graph.selectedBand = 1;
            const auto image = render (graph);
            const auto dot = on ? p().acento : p().secundario;

            EXPECT_TRUE (sameColour (image.getPixelAt (centre.x - 5, centre.y), dot));
            // The offsets 8 and 9 test the same distance: the middles of column 349 and row 34
            // both lie 8.9 px from the true centre at (340.6, 43.4).
            EXPECT_TRUE (sameColour (image.getPixelAt (centre.x + 8, centre.y), p().destacado, 16));
            EXPECT_TRUE (sameColour (image.getPixelAt (centre.x, centre.y - 9), p().destacado, 16));
            // The other band has the same kind of point but is not selected, so the ring colour
            // must be absent at the same offset.
            EXPECT_FALSE (sameColour (image.getPixelAt (other.x + 8, other.y), p().destacado, 16));
            EXPECT_TRUE (sameColour (
                pictures::closestPixelTo (image, { centre.x - 4, centre.y - 5, 8, 10 }, p().fondo),
                p().fondo,
                24));
        }
    }

    TEST_F (GraphDrawing, AnEmptyCurveShowsTheHintInsteadOfAWarning)
    {
        const ScopedLanguage english (true);
        setCurve ({ 3.0, {} }); // a preamp alone is no curve to warn about
        const auto image = render (graph);
        // 0.55 * 118 = 64.9 rounds to 65, so the hint's area starts at y = 73, just below the 0 dB
        // line at 67.
        const int hintTop = 8 + juce::roundToInt (0.55f * 118.0f);

        EXPECT_GT (countPixelsNear (image, { 28, hintTop, 552, 20 }, p().rotulos, 8), 30);
        EXPECT_EQ (countPixelsNear (image, graph.getLocalBounds(), alerta, 4), 0);
        EXPECT_EQ (graph.peakWarning(), juce::String());
    }

    TEST_F (GraphDrawing, TheGridLinesSitOnTheirFrequenciesAndLevels)
    {
        const pictures::ScopedPalette palette (pictures::lightTheme());
        const auto image = render (graph);

        // 1 kHz at x = 340.6 (column 340); -6 dB at y = 90.6 (row 90).
        EXPECT_TRUE (sameColour (image.getPixelAt (340, 30), p().placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (339, 30), p().panel));
        EXPECT_TRUE (sameColour (image.getPixelAt (50, 90), p().placa));
        EXPECT_TRUE (sameColour (image.getPixelAt (50, 91), p().panel));
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255); // rounded corners
    }
} // namespace
