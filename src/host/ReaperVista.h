#pragma once

#include "appearance/Palette.h"
#include "host/ParameterGestures.h"
#include "host/ReaperInterfaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

class UserSettings;

namespace gratis
{
    // What a plug-in shows in REAPER's embedded view.
    struct EmbedOptions
    {
        bool circularKnob = true;    // the main control is a knob; otherwise a horizontal bar
        bool mainClickable = false;  // without a knob and a knob parameter, a click on the main
                                     // control calls buttonClicked (-1)
        int buttonCount = 0;         // 0..3
        bool extraRow = false;       // a row under the value for the plug-in's own use, where
                                     // there is room: tall views and wide ones of 50 or more
        float minButtonWidth = 0.0f; // 0: each button as wide as its caption needs
        float maxBarLength = 0.0f;   // 0: no limit
        float barFraction = 0.5f;    // of the width, for a bar
    };

    // Where the elements of the view go, in logical units; an empty rectangle is an absent element.
    struct EmbedLayout
    {
        static constexpr int strip = 0;
        static constexpr int wide = 1;
        static constexpr int tall = 2;
        static constexpr int maxButtons = 3;

        int shape = strip;
        juce::Rectangle<float> knob, label, value, extra;
        std::array<juce::Rectangle<float>, maxButtons> buttons;
        bool compact = false;
        bool largeKnob = false; // a knob of side 44 or more, before the zoom
        float zoom = 1.0f;
    };

    // A plug-in's small live view inside REAPER's track and mixer panels: speaks REAPER's
    // embedded-view protocol, lays out a main control with its label and value line and up to
    // three buttons for any size, renders them into REAPER's bitmap and handles the mouse.
    // Subclasses supply the content.
    //
    // REAPER calls it on its interface thread, which need not be JUCE's message thread (on Linux
    // it is not until a plug-in window has attached REAPER's run loop). So the view touches no
    // component, posts no message and reads the theme as a copy; its messages are taken one at
    // a time under its own lock, whatever thread they come from.
    class ReaperVista : public juce::VST3ClientExtensions
    {
    public:
        // Cheap: every instance of the plug-in builds one, also those a host makes only to scan.
        ReaperVista (juce::AudioProcessor& processor, UserSettings& settings, const juce::String& name);
        ~ReaperVista() override;

        ReaperVista (const ReaperVista&) = delete;
        ReaperVista& operator= (const ReaperVista&) = delete;

        // Lets go of the object REAPER holds, which from then on answers every message with 0.
        // Subclasses call it first thing in their destructor, so that a message arriving on
        // REAPER's thread meanwhile never reaches a view half taken apart. Ends a running drag.
        void detach();

        // The content, supplied by the plug-in.
        virtual EmbedOptions layoutOptions() const = 0;
        virtual void
        paintContent (juce::Graphics& g, juce::Rectangle<float> bounds, const Palette& palette) = 0;
        // Changes whenever the picture must change.
        virtual juce::String stateKey() const = 0;
        virtual juce::RangedAudioParameter* knobParameter() const;
        // Parameter units a wheel notch moves the knob.
        virtual float wheelStep (bool fine) const;
        virtual void buttonClicked (int index);
        virtual juce::String buttonLabel (int index) const;
        // The caption a button's room is measured and drawn for: a button whose caption changes
        // keeps its place and size. The caption itself by default.
        virtual juce::String buttonReferenceLabel (int index) const;

        int32_t queryIEditController (const Steinberg::TUID interfaceId, void** object) override;
        int32_t queryIAudioProcessor (const Steinberg::TUID interfaceId, void** object) override;
        void setIComponentHandler (Steinberg::FUnknown* handler) override;
        void setIHostApplication (Steinberg::FUnknown* hostContext) override;

        EmbedLayout computeLayout (juce::Rectangle<float> layoutArea) const;

    protected:
        // The width a button's reference caption needs at a font height of 9: at its full
        // width, and squeezed as far as captions may be.
        float buttonMeasure (int index) const;
        float squeezedButtonMeasure (int index) const;

        // A button as the window's buttons look, zoomed to fit the rectangle.
        void drawButton (juce::Graphics& g,
                         juce::Rectangle<float> bounds,
                         int index,
                         bool lit,
                         const Palette& palette) const;

        // One complete host gesture; the value is limited to 0..1.
        void setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

        // REAPER sends no modifier keys with its messages: by default the system is asked.
        virtual bool isShiftHeld() const;

        UserSettings& userSettings() const noexcept { return *settings; }

    private:
        class EmbeddedUI;

        // What the view knows of one of REAPER's panels: the track panel and the mixer may show
        // the same instance at once, each at its own size and scale.
        struct Panel
        {
            int context = 0;
            bool inUse = false;
            juce::uint32 lastUsed = 0;
            float scale = 1.0f;
            juce::Rectangle<float> area; // of the last paint, logical units
            juce::String lastPaintKey;
        };

        static constexpr int panelsKept = 4;

        Panel& panelFor (int context);

        // Holds off every other message, and detach, while one is handled.
        std::unique_lock<std::recursive_mutex> lockMessages();

        Steinberg::TPtrInt handleMessage (int message, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3);
        Steinberg::TPtrInt paint (reaper::EmbedBitmap* bitmap, const reaper::EmbedDrawInfo* info);
        Steinberg::TPtrInt mouse (int message, const reaper::EmbedDrawInfo* info);
        bool leftButtonDown (juce::Point<float> at, const EmbedLayout& layout);
        bool doubleClick (juce::Point<float> at, const EmbedLayout& layout);
        bool wheel (juce::Point<float> at, int notches, const EmbedLayout& layout);
        void dragTo (float y);
        void endDrag();
        void openOwnWindow();
        void releaseHost();
        int shownButtonCount() const;

        void layOutTall (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout) const;
        void layOutWide (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout) const;
        void
        layOutStrip (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout) const;
        juce::Rectangle<float> placeMainControl (juce::Rectangle<float> area,
                                                 const EmbedOptions& options,
                                                 EmbedLayout& layout) const;
        float barLength (const EmbedOptions& options, float available, float width) const;
        void layOutButtonRow (juce::Rectangle<float> row, EmbedLayout& layout) const;

        juce::AudioProcessor* processor;
        UserSettings* settings;
        juce::String name;
        EmbeddedUI* embeddedUI; // with the view's own reference; nullptr once detached
        reaper::IReaperHostApplication* host = nullptr;
        ParameterGestures gestures;

        bool dragging = false;
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;
        bool dragFine = false;

        std::array<Panel, panelsKept> panels;
        juce::uint32 panelUses = 0;
    };
} // namespace gratis
