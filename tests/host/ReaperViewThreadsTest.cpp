#include "appearance/Palette.h"
#include "engine/PluginProcessor.h"
#include "host/VigilaEmbed.h"
#include "support/FakeReaper.h"
#include "support/GestureRecorder.h"
#include "support/HostedVst3.h"
#include "support/MessageLoop.h"
#include "support/PluginHost.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include "support/PrivateXServer.h"
#endif

#include <atomic>
#include <thread>

// REAPER calls its embedded view on its own interface thread, which on Linux is not JUCE's
// message thread until a plug-in window has attached REAPER's run loop. These tests call the
// view from a thread of their own while the test's main thread, JUCE's message thread, goes on.
namespace
{
    using Steinberg::TPtrInt;
    using Strings = std::vector<std::string>;

    constexpr TPtrInt handledAndRedrawn = 0x1000001;

    // The view's interface as REAPER holds it, and the messages REAPER sends it.
    class Reaper
    {
    public:
        explicit Reaper (juce::VST3ClientExtensions& extensions)
        {
            void* object = nullptr;
            extensions.queryIEditController (reaper::IReaperUIEmbedInterface_iid, &object);
            ui = static_cast<reaper::IReaperUIEmbedInterface*> (object);
        }

        // Takes over a reference already held.
        explicit Reaper (reaper::IReaperUIEmbedInterface* held)
            : ui (held)
        {
        }

        ~Reaper()
        {
            if (ui != nullptr)
                ui->release();
        }

        Reaper (const Reaper&) = delete;
        Reaper& operator= (const Reaper&) = delete;

        bool holdsTheView() const { return ui != nullptr; }

        TPtrInt send (int message, void* parm2, void* parm3)
        {
            return ui->embed_message (message,
                                      static_cast<TPtrInt> (reinterpret_cast<std::uintptr_t> (parm2)),
                                      static_cast<TPtrInt> (reinterpret_cast<std::uintptr_t> (parm3)));
        }

        TPtrInt paint (fakereaper::Bitmap& bitmap)
        {
            auto info = fakereaper::drawInfo (bitmap.getWidth(), bitmap.getHeight());
            return send (reaper::message::paint, &bitmap, &info);
        }

        // A message of a 300 by 100 track panel at a point.
        TPtrInt mouse (int message, juce::Point<float> at, int wheel = 0)
        {
            const auto flags = message == reaper::message::mouseMove ? fakereaper::leftButtonCaptured : 0;
            auto info = fakereaper::mouseAt (300, 100, at.roundToInt(), wheel, flags);
            return send (message, nullptr, &info);
        }

        void click (juce::Point<float> at)
        {
            mouse (reaper::message::leftButtonDown, at);
            mouse (reaper::message::leftButtonUp, at);
        }

        void releaseView()
        {
            ui->release();
            ui = nullptr;
        }

    private:
        reaper::IReaperUIEmbedInterface* ui = nullptr;
    };

    // What the host hears of a drag on the knob to a normalised value, a double-click on the
    // knob (back to 0 dB) and a click on MUTE: one gesture each.
    Strings dragDoubleClickAndMute (const std::string& volume, const std::string& mute, const char* draggedTo)
    {
        return { "begin " + volume,
                 "perform " + volume + " " + draggedTo,
                 "end " + volume,
                 "begin " + volume,
                 "perform " + volume + " 0.8333",
                 "end " + volume,
                 "begin " + mute,
                 "perform " + mute + " 1",
                 "end " + mute };
    }

    VigilaEmbed& embedOf (VigilaAudioProcessor& processor)
    {
        return dynamic_cast<VigilaEmbed&> (*processor.getVST3ClientExtensions());
    }

    // Runs the work on a thread of its own, as REAPER's interface thread, while this thread
    // turns JUCE's message loop; then waits for it.
    void onReapersThread (const std::function<void()>& work, const std::function<void()>& meanwhile = {})
    {
        std::atomic<bool> finished{ false };
        std::thread reapersThread (
            [&]
            {
                work();
                finished = true;
            });

        while (! finished)
        {
            dispatchPendingMessages();

            if (meanwhile)
                meanwhile();

            std::this_thread::yield();
        }

        reapersThread.join();
        dispatchPendingMessages();
    }

    //==============================================================================
    // Drawing the buttons once made a button component per paint and click, whose state change
    // JUCE delivered on its message thread after the button was gone.
    TEST (ReaperViewThreads, PaintsAndClicksThousandsOfTimesWhileTheMessageLoopRuns)
    {
        PluginHost plugin;
        auto& embed = embedOf (plugin.processor());
        Reaper reaper (embed);
        ASSERT_TRUE (reaper.holdsTheView());

        const auto layout = embed.computeLayout ({ 300.0f, 100.0f });
        auto& processor = plugin.processor();
        int themeChanges = 0;

        onReapersThread (
            [&]
            {
                fakereaper::Bitmap bitmap (300, 100);

                for (int i = 0; i < 1000; ++i)
                {
                    reaper.paint (bitmap);

                    for (const auto& button : layout.buttons)
                        reaper.click (button.getCentre());

                    reaper.mouse (reaper::message::mouseWheel,
                                  layout.knob.getCentre(),
                                  i % 2 == 0 ? 120 : -120);
                    reaper.mouse (reaper::message::leftButtonDown, layout.knob.getCentre());
                    reaper.mouse (reaper::message::mouseMove,
                                  layout.knob.getCentre().translated (0.0f, -5.0f));
                    reaper.mouse (reaper::message::leftButtonUp, layout.knob.getCentre());
                }
            },
            [&]
            {
                // Meanwhile, as a host and a window would: automation, and a theme change.
                auto& headphones = *processor.headphonesParam;
                headphones.setValueNotifyingHost (headphones.get() ? 0.0f : 1.0f);

                if (++themeChanges % 50 == 0)
                    setCurrentPalette (currentPalette());
            });

        // Every button was clicked an even number of times.
        EXPECT_FALSE (processor.muteParam->get());
        EXPECT_FALSE (processor.dimParam->get());
        EXPECT_EQ (processor.modeParam->getIndex(), 0);
    }

    TEST (ReaperViewThreads, EditsFromAnotherThreadReachTheHostsHandlerAsGestures)
    {
        GestureRecorder recorder;
        PluginHost plugin;
        auto& embed = embedOf (plugin.processor());
        embed.setIComponentHandler (&recorder);
        Reaper reaper (embed);
        const auto layout = embed.computeLayout ({ 300.0f, 100.0f });
        const auto knob = layout.knob.getCentre();
        plugin.setParameter ("volume", -12.0f);

        const auto act = [&]
        {
            // A drag of 20 units up: 7.2 dB. A double-click on the knob: back to 0 dB. MUTE.
            reaper.mouse (reaper::message::leftButtonDown, knob);
            reaper.mouse (reaper::message::mouseMove, knob.translated (0.0f, -10.0f));
            reaper.mouse (reaper::message::mouseMove, knob.translated (0.0f, -20.0f));
            reaper.mouse (reaper::message::leftButtonUp, knob);
            reaper.mouse (reaper::message::leftDoubleClick, knob);
            reaper.mouse (reaper::message::leftButtonUp, knob);
            reaper.click (layout.buttons[VigilaEmbed::muteButton].getCentre());
        };

        onReapersThread (act);

        const auto events = recorder.folded();
        ASSERT_EQ (events.size(), 9u) << ::testing::PrintToString (events);
        const auto volume = events[0].substr (6);
        const auto mute = events[6].substr (6);
        EXPECT_NE (volume, mute);
        EXPECT_EQ (events, dragDoubleClickAndMute (volume, mute, "0.7667"));
        EXPECT_FLOAT_EQ (plugin.parameterValue ("volume"), 0.0f);
        EXPECT_FLOAT_EQ (plugin.parameterValue ("mute"), 1.0f);

        // On JUCE's message thread JUCE's own wrapper tells the host: nothing goes twice.
        recorder.clear();
        act();
        EXPECT_TRUE (recorder.events().empty()) << ::testing::PrintToString (recorder.events());

        embed.setIComponentHandler (nullptr);
        EXPECT_EQ (recorder.heldReferences(), 0);
    }

    // REAPER may keep the view's interface, and call it from its thread, after the plug-in is gone.
    TEST (ReaperViewThreads, TheViewREAPERHoldsOutlivesThePluginAndThenAnswersNothing)
    {
        auto plugin = std::make_unique<PluginHost>();
        Reaper reaper (embedOf (plugin->processor()));
        fakereaper::Bitmap bitmap (300, 100);
        ASSERT_EQ (reaper.send (reaper::message::isSupported, nullptr, nullptr), 1u);
        ASSERT_EQ (reaper.paint (bitmap), 1u);

        // The plug-in goes while REAPER's thread keeps sending.
        std::atomic<bool> pluginGone{ false };
        std::thread reapersThread (
            [&]
            {
                while (! pluginGone)
                {
                    reaper.paint (bitmap);
                    reaper.mouse (reaper::message::mouseWheel, { 40.0f, 50.0f }, 120);
                }
            });

        runMessagesFor (20);
        plugin.reset();
        pluginGone = true;
        reapersThread.join();

        auto hints = fakereaper::SizeHints();
        EXPECT_EQ (reaper.send (reaper::message::isSupported, nullptr, nullptr), 0u);
        EXPECT_EQ (reaper.paint (bitmap), 0u);
        EXPECT_EQ (reaper.send (reaper::message::sizeHints, nullptr, &hints), 0u);
        EXPECT_EQ (reaper.mouse (reaper::message::leftButtonDown, { 40.0f, 50.0f }), 0u);
        reaper.releaseView();
    }

#if JUCE_WINDOWS
    //==============================================================================
    // REAPER sends no modifier keys: the view asks Windows for the keys as the thread REAPER
    // calls it on (its interface thread) saw them with its last input message. Each thread
    // keeps its own, so holding Shift there touches no other test.
    TEST (ReaperViewShift, AWheelNotchWithShiftHeldOnREAPERsThreadMovesATenthOfADecibel)
    {
        for (const bool shift : { true, false })
        {
            SCOPED_TRACE (shift ? "Shift held" : "no key");
            PluginHost plugin;
            auto& embed = embedOf (plugin.processor());
            Reaper reaper (embed);
            const auto knob = embed.computeLayout ({ 300.0f, 100.0f }).knob.getCentre();

            std::thread reapersThread (
                [&]
                {
                    MSG none{};
                    PeekMessageW (&none, nullptr, 0, 0, PM_NOREMOVE); // the thread's input state
                    BYTE keys[256] = {};
                    keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
                    SetKeyboardState (keys);
                    reaper.mouse (reaper::message::mouseWheel, knob, 120);
                });
            reapersThread.join();
            EXPECT_NEAR (plugin.parameterValue ("volume"), shift ? 0.1f : 0.5f, 1e-4f);
        }
    }
#else
    //==============================================================================
    // REAPER sends no modifier keys, and until a window of JUCE's is open JUCE knows none: the
    // view asks the system. On an X server of the test's own, so that holding Shift there
    // touches no other test; checked in a fresh copy of the test program, in which nothing has
    // asked the system before and no window is open.
    TEST (ReaperViewShift, AWheelNotchWithShiftHeldOnTheKeyboardMovesATenthOfADecibel)
    {
        PrivateXServer server;
        ASSERT_TRUE (server.isRunning()) << "Xvfb did not start";
        const ScopedEnvironment display ({ { "DISPLAY", server.display().c_str() } });

        const auto wheelNotchMovesTo = [] (float expectedDb)
        {
            PluginHost plugin;
            auto& embed = embedOf (plugin.processor());
            Reaper reaper (embed);
            const auto knob = embed.computeLayout ({ 300.0f, 100.0f }).knob.getCentre();
            reaper.mouse (reaper::message::mouseWheel, knob, 120);
            std::exit (std::abs (plugin.parameterValue ("volume") - expectedDb) < 1e-4f ? 0 : 1);
        };

        GTEST_FLAG_SET (death_test_style, "threadsafe");
        ASSERT_TRUE (server.holdShift (true));
        EXPECT_EXIT (wheelNotchMovesTo (0.1f), testing::ExitedWithCode (0), "");
        ASSERT_TRUE (server.holdShift (false));
        EXPECT_EXIT (wheelNotchMovesTo (0.5f), testing::ExitedWithCode (0), "");
    }
#endif

    //==============================================================================
    // The built plug-in, hosted by JUCE, whose VST3 wrapper drops gestures made off its message
    // thread: each of the view's edits still reaches the host as one gesture, under the
    // identifiers the wrapper gives the parameters.
    TEST (VigilaEmbedHosted, EditsOnReapersThreadReachTheHostAsOneGestureEach)
    {
        GestureRecorder recorder;
        HostedVst3 hosted;
        ConnectedController controller (hosted, nullptr, &recorder);

        void* object = nullptr;
        ASSERT_EQ (controller.queryInterface (reaper::IReaperUIEmbedInterface_iid, &object),
                   Steinberg::kResultOk);
        Reaper reaper (static_cast<reaper::IReaperUIEmbedInterface*> (object));

        const auto idOf = [&] (int index)
        {
            return dynamic_cast<juce::HostedAudioProcessorParameter&> (
                       *hosted.plugin().getParameters()[index])
                .getParameterID()
                .toStdString();
        };

        // Where the view's knob and MUTE are in a 300 by 100 panel.
        PluginHost local;
        const auto layout = embedOf (local.processor()).computeLayout ({ 300.0f, 100.0f });
        const auto knob = layout.knob.getCentre();

        std::thread reapersThread (
            [&]
            {
                // A drag of 20 up, a double-click on the knob, a click on MUTE.
                fakereaper::Bitmap bitmap (300, 100);
                reaper.paint (bitmap);
                reaper.mouse (reaper::message::leftButtonDown, knob);
                reaper.mouse (reaper::message::mouseMove, knob.translated (0.0f, -20.0f));
                reaper.mouse (reaper::message::leftButtonUp, knob.translated (0.0f, -20.0f));
                reaper.mouse (reaper::message::leftDoubleClick, knob);
                reaper.mouse (reaper::message::leftButtonUp, knob);
                reaper.mouse (reaper::message::leftButtonDown,
                              layout.buttons[VigilaEmbed::muteButton].getCentre());
            });
        reapersThread.join();

        EXPECT_EQ (recorder.folded(), dragDoubleClickAndMute (idOf (3), idOf (2), "0.9333"));
    }
} // namespace
