// Random runs of what a user and a host do to VIGILA's window: the input is a sequence of
// actions on one processor with its real window on a peer under an X server — opening and
// closing it, resizing it, the mouse and the keyboard through the window, menus, LOAD and SAVE
// with files of every kind, CLEAR, the language, tips, themes — while a host automates
// parameters and plays audio on threads of its own and REAPER's view is called on a third.
// After every action: every sample finite, the curve within its limits, a saved state that a
// new instance restores to the same parameters, curve and name, and a curve that only actions
// able to edit it change. Sanitizer reports and JUCE assertions end the run.

#include "BareXServer.h"
#include "MessageLoop.h"
#include "editor/VigilaEditor.h"
#include "engine/PluginProcessor.h"
#include "host/ReaperInterfaces.h"
#include "settings/UserSettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{
    // Says what failed, then traps: libFuzzer keeps the input of any crash.
    void require (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "fuzz_window: %s\n", what);
            __builtin_trap();
        }
    }

    // A JUCE assertion is a fault like any other.
    class AssertionTrap : public juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            require (! message.startsWith ("JUCE Assertion failure"), message.toRawUTF8());
        }
    };

    // The input, read from the front; past its end every read gives zeros.
    class Bytes
    {
    public:
        Bytes (const std::uint8_t* data, std::size_t size)
            : next (data)
            , end (data + size)
        {
        }

        bool empty() const { return next == end; }
        std::uint8_t byte() { return next < end ? *next++ : 0; }
        int below (int count) { return count <= 0 ? 0 : byte() % count; }
        float unit() { return static_cast<float> (byte()) / 255.0f; }
        int signed16() { return static_cast<std::int16_t> ((byte() << 8) | byte()); }

    private:
        const std::uint8_t* next;
        const std::uint8_t* end;
    };

    // The files LOAD and SAVE are given, made once for the whole run.
    class FilePool
    {
    public:
        explicit FilePool (const juce::File& folder)
        {
            require (folder.createDirectory(), "cannot make the file pool's folder");
            const auto data = juce::File (VIGILA_CURVE_DATA);
            files.add (copyOf (
                data.getChildFile ("parametric/"
                                   "legacy_harman_over-ear_2018__Sennheiser_HD_650_ParametricEQ_6282acb.txt"),
                folder));
            files.add (
                copyOf (data.getChildFile ("graphic/earbud__Shozy_Stardust_(bK)_GraphicEQ.txt"), folder));
            files.add (write (folder.getChildFile ("calibration.xps"),
                              "<bands><band><frequency>1000</frequency><gain>-3</gain><q>1.4</q></band>"
                              "<band><frequency>8000</frequency><gain>4</gain><q>2</q></band></bands>"));
            files.add (write (folder.getChildFile ("empty.txt"), ""));
            files.add (write (folder.getChildFile ("mebibyte.txt"),
                              juce::String::repeatedString ("Filter 1: ON PK Fc 1000 Hz Gain 1 dB Q 1\n",
                                                            (1 << 20) / 40 + 1)));
            files.add (folder.getChildFile ("missing.txt"));

            const auto locked = folder.getChildFile ("read-only");
            locked.createDirectory();
            write (locked.getChildFile ("curve.txt"), "Preamp: -1 dB\n");
            chmod (locked.getFullPathName().toRawUTF8(), 0555);
            files.add (locked.getChildFile ("curve.txt"));
            files.add (locked.getChildFile ("new.txt"));
        }

        const juce::File& pick (Bytes& bytes) const
        {
            return files.getReference (bytes.below (files.size()));
        }

    private:
        static juce::File copyOf (const juce::File& source, const juce::File& folder)
        {
            const auto copy = folder.getChildFile (source.getFileName());
            require (source.copyFileTo (copy), "cannot copy a curve into the file pool");
            return copy;
        }

        static juce::File write (const juce::File& file, const juce::String& text)
        {
            require (file.replaceWithText (text, false, false, nullptr), "cannot write the file pool");
            return file;
        }

        juce::Array<juce::File> files;
    };

    // The process: JUCE with its message thread, an X server ready for windows, a home of its
    // own and the file pool. Never destroyed: at exit, JUCE's shutdown would run after statics it
    // uses.
    struct Process
    {
        Process()
        {
            prepareBareXServer();
            juce::Logger::setCurrentLogger (&trap);

            // JUCE is never shut down (see process()), and says so at exit: that is no finding.
            std::atexit ([] { juce::Logger::setCurrentLogger (nullptr); });
        }

        AssertionTrap trap;
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::File home = juce::File (std::getenv ("HOME"));
        FilePool pool{ home.getChildFile ("pool") };
    };

    Process& process()
    {
        static auto* running = new Process();
        return *running;
    }

    // A host playing audio through the processor on a thread of its own, as long as it lives.
    class AudioThread
    {
    public:
        explicit AudioThread (VigilaAudioProcessor& processorToPlay)
            : processor (processorToPlay)
            , thread ([this] { run(); })
        {
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

        bool allFinite() const { return finite.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            std::uint32_t noise = 1;

            while (! stop)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        noise = noise * 1664525u + 1013904223u;
                        buffer.setSample (channel, i, static_cast<float> (noise >> 8) / 16777216.0f - 0.5f);
                    }

                processor.processBlock (buffer, midi);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        if (! std::isfinite (buffer.getSample (channel, i)))
                            finite = false;

                std::this_thread::yield();
            }
        }

        static constexpr int blockSize = 64;
        VigilaAudioProcessor& processor;
        std::atomic<bool> stop{ false }, finite{ true };
        std::thread thread;
    };

    // REAPER's embedded view, held as REAPER holds it.
    class ReaperView
    {
    public:
        explicit ReaperView (VigilaAudioProcessor& processor)
        {
            void* object = nullptr;

            if (auto* extensions = processor.getVST3ClientExtensions())
                extensions->queryIEditController (reaper::IReaperUIEmbedInterface_iid, &object);

            view = static_cast<reaper::IReaperUIEmbedInterface*> (object);
        }

        ~ReaperView()
        {
            if (view != nullptr)
                view->release();
        }

        ReaperView (const ReaperView&) = delete;
        ReaperView& operator= (const ReaperView&) = delete;

        // One message with the arguments the bytes give, on a thread of its own, as REAPER's
        // interface thread calls it.
        void send (Bytes& bytes)
        {
            if (view == nullptr)
                return;

            const int message = bytes.below (6);
            reaper::EmbedDrawInfo info{};
            info.context = 1 + bytes.below (2);
            info.dpi = bytes.below (4) == 0 ? 0 : 256 + bytes.byte() * 8;
            info.width = bytes.signed16() % 2000;
            info.height = bytes.signed16() % 2000;
            info.mouseX = bytes.signed16() % 600;
            info.mouseY = bytes.signed16() % 600;
            info.flags = bytes.below (2) == 0 ? 0 : reaper::leftButtonCaptured;
            info.mousewheelAmount = (bytes.byte() - 128) * 8;

            std::thread reaperThread (
                [this, message, &info]
                {
                    const auto record =
                        static_cast<Steinberg::TPtrInt> (reinterpret_cast<std::uintptr_t> (&info));

                    if (message == 0)
                    {
                        const int width = std::clamp (info.width, 1, 1200);
                        const int height = std::clamp (info.height, 1, 1200);
                        std::vector<unsigned int> pixels (static_cast<size_t> (width * height));
                        Bitmap bitmap (pixels.data(), width, height);
                        view->embed_message (
                            reaper::message::paint,
                            static_cast<Steinberg::TPtrInt> (reinterpret_cast<std::uintptr_t> (&bitmap)),
                            record);
                        return;
                    }

                    static constexpr int mouseMessages[] = { reaper::message::leftButtonDown,
                                                             reaper::message::leftButtonUp,
                                                             reaper::message::mouseMove,
                                                             reaper::message::leftDoubleClick,
                                                             reaper::message::mouseWheel };
                    static_assert (std::size (mouseMessages) == 5);
                    view->embed_message (mouseMessages[message - 1], 0, record);
                });
            reaperThread.join();
        }

    private:
        // REAPER's bitmap over pixels of ours, in the shape the view reads.
        class Bitmap : public reaper::EmbedBitmap
        {
        public:
            Bitmap (unsigned int* pixelsToDrawOn, int widthInPixels, int heightInPixels)
                : pixels (pixelsToDrawOn)
                , width (widthInPixels)
                , height (heightInPixels)
            {
            }

            unsigned int* getBits() override { return pixels; }
            int getWidth() override { return width; }
            int getHeight() override { return height; }
            int getRowSpan() override { return width; }
            bool isFlipped() override { return false; }
            bool resize (int, int) override { return false; }
            void* getDC() override { return nullptr; }
            std::intptr_t Extended (int, void*) override { return 0; }

        private:
            unsigned int* pixels;
            int width, height;
        };

        reaper::IReaperUIEmbedInterface* view = nullptr;
    };

    // The parameters, curve and name a state stands for.
    struct Snapshot
    {
        std::vector<float> parameters;
        vigila::Curve curve;
        juce::String name;

        // Each parameter as what it means: its legal plain value (a switch at 0.6 is on, as at 1),
        // in steps of a hundred-thousandth of its range.
        explicit Snapshot (VigilaAudioProcessor& processor)
            : curve (processor.getCurve())
            , name (processor.getCurveName())
        {
            for (auto* parameter : processor.getParameters())
            {
                const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                require (ranged != nullptr, "a parameter without a range");
                const auto& range = ranged->getNormalisableRange();
                const auto plain = range.snapToLegalValue (range.convertFrom0to1 (parameter->getValue()));
                parameters.push_back (
                    std::round ((plain - range.start) / (range.end - range.start) * 100000.0f));
            }
        }

        bool operator== (const Snapshot& other) const
        {
            return parameters == other.parameters && curve == other.curve && name == other.name;
        }

        // What differs, for the report.
        juce::String differenceFrom (const Snapshot& other) const
        {
            juce::String difference;

            for (size_t i = 0; i < parameters.size() && i < other.parameters.size(); ++i)
                if (parameters[i] != other.parameters[i])
                    difference << "parameter " << static_cast<int> (i) << ": " << parameters[i] << " against "
                               << other.parameters[i] << "; ";

            if (curve != other.curve)
                difference << "the curve; ";

            if (name != other.name)
                difference << "the name \"" << name << "\" against \"" << other.name << "\"";

            return difference;
        }
    };

    bool withinLimits (const vigila::Curve& curve)
    {
        if (curve.bands.size() > static_cast<size_t> (vigila::maximumBands) || ! std::isfinite (curve.preamp)
            || curve.preamp < vigila::lowestPreampDb || curve.preamp > vigila::highestPreampDb)
            return false;

        for (const auto& band : curve.bands)
            if (! std::isfinite (band.frequency) || ! std::isfinite (band.gain) || ! std::isfinite (band.q)
                || band.frequency <= 0.0 || band.q <= 0.0 || band.type < vigila::bell
                || band.type > vigila::highShelf)
                return false;

        return true;
    }

    // A field that lets go of the focus reads every field back, and so rounds the curve to what
    // the fields show and holds it within their limits; nothing else may change.
    bool onlyRoundedAsShown (const vigila::Curve& before, const vigila::Curve& after)
    {
        const auto shown = [] (double was, double now, double step, double lowest, double highest) {
            return now == was || std::abs (now - was) <= step / 2 + 1e-9
                   || now == std::clamp (was, lowest, highest);
        };

        if (before.bands.size() != after.bands.size()
            || ! shown (before.preamp, after.preamp, 0.1, std::min (-30.0, before.preamp), 30.0))
            return false;

        for (size_t i = 0; i < before.bands.size(); ++i)
        {
            const auto& was = before.bands[i];
            const auto& now = after.bands[i];

            if (was.active != now.active || was.type != now.type
                || ! shown (was.frequency, now.frequency, 1.0, 10.0, 24000.0)
                || ! shown (was.gain, now.gain, 0.1, -30.0, 30.0) || ! shown (was.q, now.q, 0.01, 0.1, 20.0))
                return false;
        }

        return true;
    }

    // The keys and texts a user gives: editing keys, digits, the letters the fields read, words.
    const juce::KeyPress& keyFrom (Bytes& bytes)
    {
        static const juce::KeyPress keys[] = {
            juce::KeyPress (juce::KeyPress::returnKey),
            juce::KeyPress (juce::KeyPress::tabKey),
            juce::KeyPress (juce::KeyPress::escapeKey),
            juce::KeyPress (juce::KeyPress::spaceKey),
            juce::KeyPress (juce::KeyPress::backspaceKey),
            juce::KeyPress (juce::KeyPress::deleteKey),
            juce::KeyPress (juce::KeyPress::upKey),
            juce::KeyPress (juce::KeyPress::downKey),
            juce::KeyPress (juce::KeyPress::leftKey),
            juce::KeyPress (juce::KeyPress::rightKey),
            juce::KeyPress (juce::KeyPress::homeKey),
            juce::KeyPress (juce::KeyPress::endKey),
            juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
            juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'),
        };
        return keys[bytes.below (static_cast<int> (std::size (keys)))];
    }

    juce::String textFrom (Bytes& bytes)
    {
        static const char* const texts[] = { "0",     "1",     "2",        "5",
                                             "9",     "k",     "K",        ",",
                                             ".",     "-",     "+",        "\xe2\x88\x92",
                                             "1,2k",  "-3",    "50",       "0.1",
                                             "24000", "x",     "\xc3\xa9", "\xe5\xa3\xb0",
                                             " ",     "1e308", "nan" };
        return juce::String::fromUTF8 (texts[bytes.below (static_cast<int> (std::size (texts)))]);
    }

    // The window a host makes for a plug-in's editor. JUCE's wrappers put the editor inside a
    // window of their own that follows its size, never the editor itself on the desktop: a
    // window of any size it is given stays at least a pixel wide and high.
    class HostWindow : public juce::Component, private juce::ComponentListener
    {
    public:
        explicit HostWindow (juce::Component& editorToHold)
            : editor (editorToHold)
        {
            addAndMakeVisible (editor);
            editor.addComponentListener (this);
            followEditor();
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
        }

        ~HostWindow() override
        {
            editor.removeComponentListener (this);
            removeChildComponent (&editor);
        }

        HostWindow (const HostWindow&) = delete;
        HostWindow& operator= (const HostWindow&) = delete;

    private:
        void componentMovedOrResized (juce::Component&, bool, bool) override { followEditor(); }

        void followEditor() { setSize (std::max (1, editor.getRight()), std::max (1, editor.getBottom())); }

        juce::Component& editor;
    };

    // One run: a fresh processor, its host's threads, and the window opened and closed as the
    // bytes say.
    class Session
    {
    public:
        explicit Session (Bytes& input)
            : bytes (input)
        {
            processor.prepareToPlay (48000.0, 64);
            audio = std::make_unique<AudioThread> (processor);
            reaperView = std::make_unique<ReaperView> (processor);
            lastCurve = processor.getCurve();
        }

        ~Session()
        {
            closeEditor();
            reaperView.reset();
            audio.reset();
            dismissWindows();
            processor.releaseResources();
        }

        Session (const Session&) = delete;
        Session& operator= (const Session&) = delete;

        void run()
        {
            for (; actionIndex < maximumActions && ! bytes.empty(); ++actionIndex)
            {
                const auto parametersBefore = Snapshot (processor).parameters;
                const bool typingPending = fieldHasFocus();
                const auto effect = act();
                dispatchPendingMessages();
                cancelFileDialogs();
                check (effect, typingPending, parametersBefore);
            }
        }

    private:
        // What an action may do to the curve and the parameters.
        enum class Effect
        {
            none,      // neither: resizing, themes, language, REAPER's view, a click into a field
            parameter, // the parameters, never the curve: automation, the window's controls
            key,       // a key or text: the curve through a field or a menu, never a parameter
            edit       // anything: also keys on a control Tab went to
        };

        // Does one action and says what it may change.
        Effect act()
        {
            switch (bytes.below (20))
            {
                case 0:
                    openEditor();
                    return Effect::none;
                case 1:
                    closeEditor();
                    return Effect::none;
                case 2:
                    resize();
                    return Effect::none;
                case 3:
                    return mouse (MouseAction::click);
                case 4:
                    return mouse (MouseAction::press);
                case 5:
                    return mouse (MouseAction::drag);
                case 6:
                    return mouse (MouseAction::release);
                case 7:
                    return mouse (MouseAction::doubleClick);
                case 8:
                    return mouse (MouseAction::rightClick);
                case 9:
                    return mouse (MouseAction::wheel);
                case 10:
                {
                    const auto effect = effectOfKeys();
                    key();
                    return effect;
                }
                case 11:
                {
                    const auto effect = effectOfKeys();
                    type();
                    return effect;
                }
                case 12:
                    chooseInMenu();
                    return Effect::key;
                case 13:
                    fileCompletion();
                    return Effect::edit;
                case 14:
                    return panelAction();
                case 15:
                    themeAction();
                    return Effect::none;
                case 16:
                    automateFromAnotherThread();
                    return Effect::parameter;
                case 17:
                    reaperView->send (bytes);
                    return Effect::parameter;
                case 18:
                    saveAndRestoreState();
                    return Effect::none;
                default:
                    runMessages();
                    return Effect::none;
            }
        }

        bool fieldHasFocus() const
        {
            return dynamic_cast<EqPanel::Field*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
        }

        void openEditor()
        {
            if (editor != nullptr)
                return;

            editor.reset (dynamic_cast<VigilaEditor*> (processor.createEditorIfNeeded()));
            require (editor != nullptr, "the processor made no window");
            hostWindow = std::make_unique<HostWindow> (*editor);
        }

        void closeEditor()
        {
            if (editor == nullptr)
                return;

            processor.editorBeingDeleted (editor.get());
            hostWindow.reset();
            editor.reset();
        }

        // Any size, negative and zero included, up to twice the largest a host is offered: a
        // larger window only takes longer to paint in this build.
        void resize()
        {
            const auto side = [this] { return bytes.signed16() % (2 * VigilaEditor::maximumWidth + 1); };

            if (editor != nullptr)
                editor->setSize (side(), side());
        }

        enum class MouseAction
        {
            click,
            press,
            drag,
            release,
            doubleClick,
            rightClick,
            wheel
        };

        juce::Point<float> pointIn (juce::Component& component)
        {
            return { bytes.unit() * static_cast<float> (component.getWidth() + 20) - 10.0f,
                     bytes.unit() * static_cast<float> (component.getHeight() + 20) - 10.0f };
        }

        // The window a user would aim at: a menu or dialog in front, else the plug-in's.
        juce::Component* frontWindow() const
        {
            auto& desktop = juce::Desktop::getInstance();

            // A file dialog is answered by its completion instead: clicked at random, it would
            // browse and write the machine's folders. A tip goes as the mouse moves, so a user
            // never reaches it: the mouse lands on the window under it.
            for (int i = desktop.getNumComponents(); --i >= 0;)
                if (auto* window = desktop.getComponent (i);
                    window->isVisible() && window->getPeer() != nullptr
                    && dynamic_cast<juce::FileChooserDialogBox*> (window) == nullptr
                    && dynamic_cast<juce::TooltipWindow*> (window) == nullptr)
                    return window;

            return nullptr;
        }

        // An event for a window that went meanwhile (a menu the last event closed) reaches nothing.
        void send (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys buttons)
        {
            time += 5;

            if (! juce::ComponentPeer::isValidPeer (&peer))
                return;

            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                   at,
                                   buttons,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation,
                                   time);
        }

        // What a press on a component may change: the curve only through the correction
        // panel's graph, buttons and box (a field changes it when it loses the focus, which the
        // typing rule covers); anything through a window that is not the plug-in's.
        Effect effectOfPressOn (juce::Component* window, juce::Component* target) const
        {
            if (editor == nullptr || window != hostWindow.get())
                return Effect::edit;

            for (auto* c = target; c != nullptr; c = c->getParentComponent())
                if (dynamic_cast<EqPanel::Field*> (c) != nullptr)
                    return Effect::none;

            const auto& panel = editor->eqPanel;
            const bool inPanelControl = target != nullptr && target != &panel && panel.isParentOf (target);
            return inPanelControl ? Effect::edit : Effect::parameter;
        }

        Effect mouse (MouseAction action)
        {
            auto* window = frontWindow();

            if (window == nullptr)
                return Effect::none;

            auto* peer = window->getPeer();
            const auto at = pointIn (*window);
            const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
            const auto effect = effectOfPressOn (window, window->getComponentAt (at.roundToInt()));

            switch (action)
            {
                case MouseAction::click:
                case MouseAction::rightClick:
                case MouseAction::doubleClick:
                    for (int clicks = action == MouseAction::doubleClick ? 2 : 1; --clicks >= 0;)
                    {
                        send (*peer, at, {});
                        send (*peer, at, action == MouseAction::rightClick ? right : left);
                        dispatchPendingMessages();

                        if (window != frontWindow() || window->getPeer() != peer)
                            return effect; // the click closed or covered it

                        send (*peer, at, {});
                    }
                    held = {};
                    return effect;
                case MouseAction::press:
                    send (*peer, at, {});
                    held = left;
                    send (*peer, at, held);
                    pressEffect = effect;
                    return effect;
                case MouseAction::drag:
                    send (*peer, at, held);
                    return pressEffect;
                case MouseAction::release:
                    held = {};
                    send (*peer, at, held);
                    return pressEffect;
                case MouseAction::wheel:
                {
                    juce::MouseWheelDetails wheel{};
                    wheel.deltaY = (bytes.unit() - 0.5f) * 2.0f;
                    wheel.deltaX = bytes.below (4) == 0 ? wheel.deltaY : 0.0f;
                    time += 5;
                    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time, wheel);
                    return effect;
                }
            }

            return Effect::edit;
        }

        // Keys act on the control Tab took the keyboard to, as a click would; in a field or in
        // no control they switch nothing.
        Effect effectOfKeys() const
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            const bool onControl = editor != nullptr && focused != nullptr && editor->isParentOf (focused)
                                   && dynamic_cast<EqPanel::Field*> (focused) == nullptr;
            return onControl ? Effect::edit : Effect::key;
        }

        void key()
        {
            typedIntoField = typedIntoField || fieldHasFocus();

            if (auto* window = frontWindow())
                window->getPeer()->handleKeyPress (keyFrom (bytes));
        }

        void type()
        {
            typedIntoField = typedIntoField || fieldHasFocus();

            // Each character to the window in front at the time: one may close a menu.
            for (auto character : textFrom (bytes))
                if (auto* window = frontWindow())
                    window->getPeer()->handleKeyPress (
                        juce::KeyPress (static_cast<int> (character), {}, character));
        }

        void chooseInMenu()
        {
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* menu = desktop.getComponent (i); menu->getName() == "menu" && menu->isVisible())
                {
                    for (int down = bytes.below (8); --down >= 0;)
                        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

                    menu->keyPressed (juce::KeyPress (bytes.below (4) == 0 ? juce::KeyPress::escapeKey
                                                                           : juce::KeyPress::returnKey));
                    return;
                }
        }

        // What a file dialog hands back when it closes: LOAD's or SAVE's file.
        void fileCompletion()
        {
            if (editor == nullptr)
                return;

            const auto& file = process().pool.pick (bytes);

            if (bytes.below (2) == 0)
                editor->eqPanel.loadCurveFile (file);
            else
                editor->eqPanel.saveCurveFile (file);
        }

        Effect panelAction()
        {
            if (editor == nullptr)
                return Effect::none;

            switch (bytes.below (6))
            {
                case 0:
                    editor->eqPanel.clearCurve();
                    return Effect::edit;
                case 1:
                    editor->eqPanel.chooseFileToLoad();
                    return Effect::none;
                case 2:
                    editor->eqPanel.chooseFileToSave();
                    return Effect::none;
                case 3:
                    editor->toggleLanguage();
                    return Effect::none;
                case 4:
                    editor->toggleTips();
                    return Effect::none;
                default:
                    editor->showAbout();
                    return Effect::none;
            }
        }

        void themeAction()
        {
            if (editor == nullptr)
                return;

            auto* themes = editor->themeEditor.get();

            if (themes == nullptr || bytes.below (4) == 0)
            {
                editor->openThemeEditor();

                // The themes folder is shown by another program: not from here.
                if (editor->themeEditor != nullptr)
                    editor->themeEditor->folderOpener = [] (const juce::File&) {};

                return;
            }

            switch (bytes.below (4))
            {
                case 0:
                    themes->setRoleColour (bytes.below (Palette::numRoles),
                                           juce::Colour (bytes.byte(), bytes.byte(), bytes.byte()));
                    break;
                case 1:
                    themes->nameEditor.setText (textFrom (bytes) + textFrom (bytes), true);
                    break;
                case 2:
                    themes->saveTheme();
                    break;
                default:
                    themes->cancelEditing();
                    break;
            }
        }

        // A host writing automation: a gesture of values on a thread that is not the window's.
        void automateFromAnotherThread()
        {
            const auto& parameters = processor.getParameters();
            auto* parameter = parameters[bytes.below (parameters.size())];
            const auto values = std::vector<float>{ bytes.unit(), bytes.unit(), bytes.unit() };

            std::thread host (
                [parameter, &values]
                {
                    parameter->beginChangeGesture();

                    for (const auto value : values)
                        parameter->setValueNotifyingHost (value);

                    parameter->endChangeGesture();
                });
            host.join();
        }

        void saveAndRestoreState()
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        }

        void runMessages() { runMessagesFor (bytes.below (4) * 20); }

        // JUCE's own file dialog, on the desktop or inside the window, is cancelled as soon as it
        // opens: clicked and typed into at random it would browse the machine's folders and write
        // into them. What it hands back is an action of its own (fileCompletion).
        void cancelFileDialogs()
        {
            auto& modal = *juce::ModalComponentManager::getInstance();

            for (int i = modal.getNumModalComponents(); --i >= 0;)
                if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (modal.getModalComponent (i)))
                    dialog->exitModalState (0);

            dispatchPendingMessages();
        }

        void dismissWindows()
        {
            // Whatever is still open closes as a user would close it.
            auto& modal = *juce::ModalComponentManager::getInstance();

            for (int i = modal.getNumModalComponents(); --i >= 0;)
                if (auto* box = modal.getModalComponent (i))
                    box->exitModalState (0);

            juce::PopupMenu::dismissAllActiveMenus();
            dispatchPendingMessages();
        }

        void check (Effect effect, bool typingPending, const std::vector<float>& parametersBefore)
        {
            require (audio->allFinite(), "a sample that is not finite");

            const auto curve = processor.getCurve();
            require (withinLimits (curve), "a curve outside its limits");

            // The curve changes only by an edit, or by a field applying what was typed into it
            // after the curve's last change: typing older than that must never come back over it.
            if (curve != lastCurve)
            {
                require (effect == Effect::edit || effect == Effect::key
                             || (typingPending && lastTypingIndex > lastCurveChangeIndex)
                             || onlyRoundedAsShown (lastCurve, curve),
                         "the curve changed by an action that edits nothing");
                lastCurve = curve;
                lastCurveChangeIndex = actionIndex;
            }

            if (typedIntoField)
            {
                lastTypingIndex = actionIndex;
                typedIntoField = false;
            }

            // Keys and text outside the controls never switch anything: Return and Space click
            // no control the mouse used.
            if (effect == Effect::key)
                require (Snapshot (processor).parameters == parametersBefore, "a key switched a parameter");

            // What a host saves now, a new instance restores whole.
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
            const Snapshot now (processor), again (restored);
            require (now == again,
                     ("the saved state restores differently: " + again.differenceFrom (now)).toRawUTF8());
        }

        static constexpr int maximumActions = 48;

        Bytes& bytes;
        VigilaAudioProcessor processor;
        // A second instance, as a host makes to load a project: every state it is handed stands
        // for the whole of what it restores.
        VigilaAudioProcessor restored;
        std::unique_ptr<AudioThread> audio;
        std::unique_ptr<ReaperView> reaperView;
        std::unique_ptr<VigilaEditor> editor;
        std::unique_ptr<HostWindow> hostWindow;
        vigila::Curve lastCurve;
        int actionIndex = 0, lastTypingIndex = -1, lastCurveChangeIndex = -1;
        bool typedIntoField = false; // by the action under way, into a band or preamp field
        Effect pressEffect = Effect::none;
        juce::ModifierKeys held;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A home of its own, never the real user's: settings and themes are written there.
    auto home = (std::filesystem::temp_directory_path() / "vigila-fuzz-window-XXXXXX").string();

    if (mkdtemp (home.data()) == nullptr)
        std::abort();

    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Every input starts where a new user starts, so that a finding replays on its own.
    auto& settings = UserSettings::shared();
    settings.setEnglish (true);
    settings.setTipsEnabled (true);
    restoreDefaultTheme (settings);

    Bytes bytes (data, size);
    Session (bytes).run();
    return 0;
}
