#pragma once

#include "appearance/TurquesaLookAndFeel.h"
#include "host/ReaperInterfaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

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
    // Subclasses supply the content. REAPER calls it on its interface thread: JUCE's message
    // thread on Windows and macOS, but on Linux not until a plug-in window has opened, so the
    // view touches no component that is on screen.
    class ReaperVista : public juce::VST3ClientExtensions
    {
    public:
        // Cheap: every instance of the plug-in builds one, also those a host makes only to scan.
        ReaperVista (juce::AudioProcessor& processor, UserSettings& settings, const juce::String& name);
        ~ReaperVista() override;

        ReaperVista (const ReaperVista&) = delete;
        ReaperVista& operator= (const ReaperVista&) = delete;

        // The content, supplied by the plug-in.
        virtual EmbedOptions layoutOptions() const = 0;
        virtual void paintContent (juce::Graphics& g, juce::Rectangle<float> bounds) = 0;
        // Changes whenever the picture must change.
        virtual juce::String stateKey() const = 0;
        virtual juce::RangedAudioParameter* knobParameter() const;
        // Parameter units a wheel notch moves the knob.
        virtual float wheelStep (bool fine) const;
        virtual void buttonClicked (int index);
        virtual juce::String buttonLabel (int index) const;

        int32_t queryIEditController (const Steinberg::TUID interfaceId, void** object) override;
        int32_t queryIAudioProcessor (const Steinberg::TUID interfaceId, void** object) override;
        void setIHostApplication (Steinberg::FUnknown* hostContext) override;

        EmbedLayout computeLayout (juce::Rectangle<float> layoutArea);

    protected:
        // The width a button's caption needs, at a font height of 9.
        float buttonMeasure (int index);

        // A button as the look-and-feel draws it, zoomed to fit the rectangle.
        void
        drawButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption, bool lit);

        // One complete host gesture; the value is limited to 0..1.
        static void setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

        UserSettings& userSettings() const noexcept { return *settings; }

    private:
        // The object REAPER holds. Its references only count: it lives as long as the view.
        class EmbeddedUI final : public reaper::IReaperUIEmbedInterface
        {
        public:
            explicit EmbeddedUI (ReaperVista& owner) noexcept
                : vista (owner)
            {
            }

            Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId,
                                                          void** object) override;
            Steinberg::uint32 PLUGIN_API addRef() override;
            Steinberg::uint32 PLUGIN_API release() override;
            Steinberg::TPtrInt
            embed_message (int message, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3) override;

        private:
            ReaperVista& vista;
            std::atomic<Steinberg::uint32> referenceCount{ 1 };
        };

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

        void layOutTall (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout);
        void layOutWide (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout);
        void layOutStrip (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout);
        juce::Rectangle<float>
        placeMainControl (juce::Rectangle<float> area, const EmbedOptions& options, EmbedLayout& layout);
        float barLength (const EmbedOptions& options, float available, float width) const;
        void layOutButtonRow (juce::Rectangle<float> row, EmbedLayout& layout);

        // A caption's width plus its padding, and the font height, at the design button height.
        struct CaptionSize
        {
            float naturalWidth, fontHeight;
        };

        CaptionSize captionSize (const juce::String& caption);

        // Built at the first paint or measure.
        ui::TurquesaLookAndFeel& drawingLook();

        class ScratchButton;

        juce::AudioProcessor* processor;
        UserSettings* settings;
        juce::String name;
        EmbeddedUI embeddedUI{ *this };
        reaper::IReaperHostApplication* host = nullptr;

        bool dragging = false;
        juce::RangedAudioParameter* dragParameter = nullptr; // the one whose gesture is open
        float dragStartY = 0.0f;
        float dragStartValue = 0.0f;
        bool dragFine = false;

        juce::String lastPaintKey;
        float scale = 1.0f;
        juce::Rectangle<float> area;

        std::unique_ptr<ui::TurquesaLookAndFeel> lookAndFeel;
    };
} // namespace gratis
