/*
 * Draws a small control view inside REAPER's track panel or mixer and turns mouse messages on it
 * into parameter gestures, button clicks or the opening of the plug-in's own window. REAPER calls
 * the reference-counted EmbeddedUI, which takes its lock and passes the message to handleMessage,
 * and from there to paint or mouse. Paint stores a panel's scale and area, which mouse needs to
 * place the pointer; hits are tested against a layout computed afresh. Setting the host pointers
 * and detaching take the same lock, so they do not overlap with a message.
 */
#include "host/ReaperVista.h"

#include "appearance/ButtonPainter.h"
#include "appearance/ThemeFiles.h"
#include "editor/TextHelpers.h"
#include "host/ShiftKey.h"
#include "settings/UserSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace gratis
{
    namespace
    {
        using Steinberg::TPtrInt;

        // Handled, and painted again at once.
        constexpr TPtrInt handled = reaper::redrawNow | 1;

        // Logical units of vertical drag that sweep the knob's whole range.
        constexpr float dragRange = 200.0f;
        // For a drag with Shift held: 20 units up add 0.01 of the range instead of 0.1.
        constexpr float fineDragRange = 2000.0f;

        constexpr int wheelNotch = 120;

        // Buttons are designed at this height, and measured at this font height.
        constexpr float designButtonHeight = 24.0f;
        // Both button measures are scaled to this font height, whatever the caption's own font is.
        constexpr float measureFontHeight = 9.0f;
        constexpr float captionPadding = 30.0f;

        constexpr float gap = 3.0f;

        // Far beyond any panel; a bitmap claiming more is drawn only this far.
        constexpr int maximumBitmapSide = 16384;
        // Keeps a wild figure from shrinking the logical area to almost nothing.
        constexpr float maximumScale = 8.0f;

        // Compares all 16 bytes. A TUID parameter arrives as a pointer, so the size has to come
        // from the type, not from a or b.
        bool sameInterface (const Steinberg::TUID a, const Steinberg::TUID b)
        {
            return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
        }

        // REAPER passes its records as integers holding their addresses. Zero becomes a null
        // pointer, which the paint, mouse and size hints code tests before reading.
        template <typename Record>
        Record* recordAt (TPtrInt address)
        {
            return reinterpret_cast<Record*> (static_cast<std::uintptr_t> (address));
        }

        // Pixels per logical unit from REAPER's 24.8 fixed-point figures: the bitmap's own when
        // it gives one, else the record's DPI, else 1; never more than 8.
        float scaleFrom (std::intptr_t bitmapScale256, int dpi256)
        {
            const auto bitmapScale = static_cast<float> (bitmapScale256) / 256.0f;
            const auto dpiScale = static_cast<float> (dpi256) / 256.0f;
            // Figures below 1 count as not given. A bitmap figure of 384 gives 1.5 whatever the
            // DPI; a bitmap figure of 0 with a DPI of 512 gives 2.
            const auto scale = bitmapScale >= 1.0f ? bitmapScale : (dpiScale >= 1.0f ? dpiScale : 1.0f);
            return std::min (scale, maximumScale);
        }

        // The border: the background a little darker when it is bright, a little lighter when dark.
        juce::Colour borderColour (juce::Colour background)
        {
            const auto unit = [] (juce::uint8 channel) { return static_cast<double> (channel) / 255.0; };
            const auto r = unit (background.getRed()), g = unit (background.getGreen()),
                       b = unit (background.getBlue());
            // The weights add up to 1, so a grey's brightness is its own channel value: 200 of 255
            // is about 0.78 and counts as bright.
            const auto brightness = std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
            const auto shift = [brightness] (juce::uint8 channel)
            {
                const auto c = static_cast<double> (channel);
                // Goes a fifth of the way to black or to white: a bright 200 becomes 160, a dark
                // 40 becomes 255 - 215 * 0.8 = 83. Neither branch leaves 0..255, so the cast stays
                // in range.
                return static_cast<juce::uint8> (brightness > 0.5 ? c * 0.8 : 255.0 - (255.0 - c) * 0.8);
            };

            return juce::Colour (shift (background.getRed()),
                                 shift (background.getGreen()),
                                 shift (background.getBlue()),
                                 background.getAlpha());
        }

        // Whether a text contains a name, letter case aside; any bytes are safe to compare.
        bool containsIgnoringCase (const char* text, const juce::String& name)
        {
            // Changes A to Z only, so the bytes of letters beyond ASCII stay as they are and must
            // match exactly.
            const auto lower = [] (std::string s)
            {
                for (auto& c : s)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char> (c - 'A' + 'a');

                return s;
            };

            return lower (text).find (lower (name.toStdString())) != std::string::npos;
        }

        // Casts the function found to the pointer type of the variable it fills; false when the
        // host has none by that name. The type must match the function's real signature, since the
        // cast checks nothing.
        template <typename Function>
        bool fetchApi (reaper::IReaperHostApplication& host, const char* functionName, Function& function)
        {
            function = reinterpret_cast<Function> (host.getReaperApi (functionName));
            return function != nullptr;
        }

        // A caption's width plus its padding, and the font height, at the design button height.
        struct CaptionSize
        {
            float naturalWidth, squeezedWidth, fontHeight;
        };

        // The squeezed width is what the button needs to show the caption whole, squeezed as far
        // as captions may be.
        CaptionSize captionSize (const juce::String& caption)
        {
            const auto font = ui::buttonCaptionFont (caption);
            const auto width = textWidth (font, caption);
            return { width + captionPadding,
                     ui::dotButtonWidthFor (width * ui::minimumCaptionScale),
                     font.getHeight() };
        }
    } // namespace

    //==============================================================================
    // The object REAPER holds. It has its own life: REAPER may keep it, and send it messages
    // from its own thread, after the plug-in is gone; by then it is detached and answers 0.
    class ReaperVista::EmbeddedUI final : public reaper::IReaperUIEmbedInterface
    {
    public:
        // The owner is kept as a plain pointer, used until detach clears it.
        explicit EmbeddedUI (ReaperVista& owner) noexcept
            : vista (&owner)
        {
        }

        // Answers for the embed interface alone. A caller that gets the object owns the reference
        // added here and must release it.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId,
                                                      void** object) override
        {
            if (object == nullptr)
                return Steinberg::kNoInterface;

            if (sameInterface (interfaceId, reaper::IReaperUIEmbedInterface_iid))
            {
                addRef();
                *object = static_cast<reaper::IReaperUIEmbedInterface*> (this);
                return Steinberg::kResultOk;
            }

            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return ++referenceCount; }

        Steinberg::uint32 PLUGIN_API release() override
        {
            // Kept in a local, as the object may be gone by the time the count is returned.
            const auto left = --referenceCount;

            if (left == 0)
                delete this;

            return left;
        }

        // Holds the lock for the whole message, so that a detach on another thread waits for it to
        // finish and later messages find vista null.
        TPtrInt embed_message (int message, TPtrInt parm2, TPtrInt parm3) override
        {
            const std::scoped_lock hold (lock);
            return vista != nullptr ? vista->handleMessage (message, parm2, parm3) : 0;
        }

        // Called with the lock held.
        void detach() noexcept { vista = nullptr; }

        // Lives here and not in ReaperVista, so it can still be taken after the view is destroyed.
        // Recursive, so that a thread already inside a message may take it again through
        // lockMessages or detach.
        std::recursive_mutex lock;

    private:
        // Private, so that outside code has to go through release.
        ~EmbeddedUI() = default;

        ReaperVista* vista;
        // Starts at 1 for the reference ReaperVista holds until detach. Atomic, because REAPER may
        // add and release references on another thread.
        std::atomic<Steinberg::uint32> referenceCount{ 1 };
    };

    //==============================================================================
    ReaperVista::ReaperVista (juce::AudioProcessor& processorToShow,
                              UserSettings& userSettings,
                              const juce::String& viewName)
        : processor (&processorToShow)
        , settings (&userSettings)
        , name (viewName)
        , embeddedUI (new EmbeddedUI (*this))
    {
    }

    ReaperVista::~ReaperVista()
    {
        // Detaching first shuts out further messages, so none can be using host when it is
        // released.
        detach();
        releaseHost();
    }

    // Cuts the view off from REAPER's messages and gives up its reference to the embedded object.
    // A second call finds embeddedUI null and returns, so this may be called before the destructor
    // does so.
    void ReaperVista::detach()
    {
        if (embeddedUI == nullptr)
            return;

        {
            const std::scoped_lock hold (embeddedUI->lock);
            // An open drag ends while its gesture can still be reported; only then does the object
            // forget this view.
            endDrag();
            embeddedUI->detach();
        }

        // Outside the block above: this may be the last reference, and the object must not be
        // deleted while its own mutex is locked.
        std::exchange (embeddedUI, nullptr)->release();
    }

    // The lock that messages run under. Once detached no message can arrive, and the lock returned
    // owns no mutex.
    std::unique_lock<std::recursive_mutex> ReaperVista::lockMessages()
    {
        return embeddedUI != nullptr ? std::unique_lock (embeddedUI->lock)
                                     : std::unique_lock<std::recursive_mutex>();
    }

    // Null stands for a view without a knob parameter: a press then goes to the buttons and the
    // main control, and the wheel does nothing.
    juce::RangedAudioParameter* ReaperVista::knobParameter() const
    {
        return nullptr;
    }

    // In the parameter's own units for each notch, not in the normalised 0..1.
    float ReaperVista::wheelStep (bool fine) const
    {
        return fine ? 0.1f : 0.5f;
    }

    // Takes the button's index in the layout, or -1 for a click on the main control.
    void ReaperVista::buttonClicked (int)
    {
    }

    juce::String ReaperVista::buttonLabel (int) const
    {
        return {};
    }

    // The caption a button is measured by, while buttonLabel gives the one drawn. A reference that
    // stays the same while the label changes keeps the button's size from jumping.
    juce::String ReaperVista::buttonReferenceLabel (int index) const
    {
        return buttonLabel (index);
    }

    bool ReaperVista::isShiftHeld() const
    {
        return isShiftKeyDown();
    }

    //==============================================================================
    int32_t ReaperVista::queryIEditController (const Steinberg::TUID interfaceId, void** object)
    {
        // After detach no new reference is handed out.
        if (embeddedUI == nullptr)
        {
            if (object != nullptr)
                *object = nullptr;

            return Steinberg::kNoInterface;
        }

        // JUCE hands the object on as it is: the reference the caller owns is added here.
        return embeddedUI->queryInterface (interfaceId, object);
    }

    int32_t ReaperVista::queryIAudioProcessor (const Steinberg::TUID, void** object)
    {
        *object = nullptr;
        return -1;
    }

    void ReaperVista::setIComponentHandler (Steinberg::FUnknown* handler)
    {
        // Messages use gestures too, so the handler changes under their lock.
        const auto hold = lockMessages();
        gestures.setComponentHandler (handler);
    }

    // Keeps the REAPER interface of the host context, with the reference the query adds. With a
    // null context, or in a host without that interface, host stays null and openOwnWindow does
    // nothing.
    void ReaperVista::setIHostApplication (Steinberg::FUnknown* hostContext)
    {
        const auto hold = lockMessages();
        releaseHost();

        if (hostContext == nullptr)
            return;

        void* found = nullptr;

        if (hostContext->queryInterface (reaper::IReaperHostApplication_iid, &found) == Steinberg::kResultOk)
            host = static_cast<reaper::IReaperHostApplication*> (found);
    }

    void ReaperVista::releaseHost()
    {
        if (host != nullptr)
            host->release();

        host = nullptr;
    }

    //==============================================================================
    ReaperVista::Panel& ReaperVista::panelFor (int context)
    {
        // A running count that serves as a clock: the panel with the lowest lastUsed has gone
        // unused the longest.
        ++panelUses;
        auto* chosen = &panels.front();

        for (auto& panel : panels)
        {
            // A record already kept for this context wins over a choice made earlier in the loop.
            if (panel.inUse && panel.context == context)
            {
                chosen = &panel;
                break;
            }

            // Otherwise a free record, or the one used longest ago.
            if (! panel.inUse || (chosen->inUse && panel.lastUsed < chosen->lastUsed))
                chosen = &panel;
        }

        // A record taken over starts from a default Panel, so that the former context's scale,
        // area and paint key cannot be mistaken for this one's.
        if (! chosen->inUse || chosen->context != context)
        {
            *chosen = Panel();
            chosen->context = context;
            chosen->inUse = true;
        }

        chosen->lastUsed = panelUses;
        return *chosen;
    }

    // Runs with the embedded object's lock held, on the thread REAPER sent the message from.
    // Messages without a case here, such as create, the cursor and the right button, get 0.
    TPtrInt ReaperVista::handleMessage (int message, TPtrInt parm2, TPtrInt parm3)
    {
        namespace m = reaper::message;

        switch (message)
        {
            case m::isSupported:
                return 1;

            case m::destroy:
                // The view can close with the button still down, and the open gesture needs its
                // end.
                endDrag();
                return 0;

            case m::paint:
                return paint (recordAt<reaper::EmbedBitmap> (parm2),
                              recordAt<const reaper::EmbedDrawInfo> (parm3));

            case m::sizeHints:
            {
                auto* hints = recordAt<reaper::EmbedSizeHints> (parm3);

                if (hints == nullptr)
                    return 0;

                // In 16.16 fixed point 0x30000 is 3 * 65536, and 0x8000 below is 65536 / 2.
                hints->preferredRatio = 0x30000; // 3:1
                hints->minimumRatio = 0x8000;    // 1:2
                hints->minimumWidth = 40;
                hints->minimumHeight = 20;
                hints->maximumWidth = 400;
                hints->maximumHeight = 200;
                return 1;
            }

            case m::mouseMove:
            case m::leftButtonDown:
            case m::leftButtonUp:
            case m::leftDoubleClick:
            case m::mouseWheel:
                return mouse (message, recordAt<const reaper::EmbedDrawInfo> (parm3));

            default:
                return 0;
        }
    }

    //==============================================================================
    TPtrInt ReaperVista::paint (reaper::EmbedBitmap* bitmap, const reaper::EmbedDrawInfo* info)
    {
        if (bitmap == nullptr || info == nullptr)
            return 0;

        const int bitmapWidth = bitmap->getWidth();
        const int rowSpan = bitmap->getRowSpan();
        auto* bits = bitmap->getBits();

        // A row span below the width would write past the end of the last row.
        if (bitmapWidth <= 0 || bitmap->getHeight() <= 0 || bits == nullptr || rowSpan < bitmapWidth)
            return 0;

        // The sides are cut to the limit, while rowSpan stays the bitmap's own, so that rows still
        // land where they belong.
        const int width = std::min (bitmapWidth, maximumBitmapSide);
        const int height = std::min (bitmap->getHeight(), maximumBitmapSide);

        auto& panel = panelFor (info->context);
        const auto scale = scaleFrom (bitmap->Extended (reaper::bitmapScaleQuery, nullptr), info->dpi);
        panel.scale = scale;
        // In logical units: 300 by 100 pixels at scale 2 give 150 by 50. Mouse falls back on this
        // area when its record carries no size.
        panel.area = { 0.0f, 0.0f, static_cast<float> (width) / scale, static_cast<float> (height) / scale };

        // Nothing else may have loaded the user's theme in this process yet.
        if (paletteGeneration() == 0)
            loadStoredTheme (*settings);

        // Joins what the picture depends on: size, scale, theme generation, language, drag state
        // and stateKey. Anything new that is drawn has to change this key, or optional paints go
        // on showing the old picture.
        const auto key = juce::String (width) + "x" + juce::String (height) + "|" + juce::String (scale) + "|"
                         + juce::String (paletteGeneration()) + "|" + (settings->isEnglish() ? "en" : "es")
                         + "|" + (dragging ? "d" : "") + "|" + stateKey();

        // An optional paint is skipped when the key is unchanged. Without the flag the bitmap is
        // filled even then.
        if ((info->flags & reaper::paintIsOptional) != 0 && key == panel.lastPaintKey)
            return 0;

        panel.lastPaintKey = key;

        // One copy of the theme for the whole picture: a window may change it meanwhile.
        const auto palette = currentPalette();
        // A software image keeps its pixels in plain memory, which the copy loop below reads as
        // PixelARGB.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

        {
            juce::Graphics g (image);
            g.fillAll (palette.fondo);
            // From here on drawing is in logical units; the fill before it covers the whole image
            // either way.
            g.addTransform (juce::AffineTransform::scale (scale));
            paintContent (g, panel.area, palette);

            // The border is inset by half a unit, so that its one-unit line lies wholly inside the
            // picture.
            const auto& area = panel.area;
            g.setColour (borderColour (palette.fondo));
            g.drawRoundedRectangle (area.getX() + 0.5f,
                                    area.getY() + 0.5f,
                                    std::max (0.0f, area.getWidth() - 1.0f),
                                    std::max (0.0f, area.getHeight() - 1.0f),
                                    3.0f,
                                    1.0f);
        }

        // Opened only after the Graphics above is gone and its drawing is complete.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        const bool bottomUp = bitmap->isFlipped();
        // The full height, not the cut one, since a flipped bitmap's top row is its last. At
        // height 100, y = 0 goes to row 99 and y = 99 to row 0.
        const int bitmapHeight = bitmap->getHeight();

        for (int y = 0; y < height; ++y)
        {
            const auto row = bottomUp ? bitmapHeight - 1 - y : y;
            auto* target = bits + static_cast<std::ptrdiff_t> (row) * rowSpan;

            for (int x = 0; x < width; ++x)
            {
                const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                // The mask order is 0xAARRGGBB whatever the platform's byte order; the alpha is
                // then forced to opaque.
                target[x] = pixel->getInARGBMaskOrder() | 0xff000000u;
            }
        }

        return 1;
    }

    //==============================================================================
    TPtrInt ReaperVista::mouse (int message, const reaper::EmbedDrawInfo* info)
    {
        namespace m = reaper::message;

        if (info == nullptr)
            return 0;

        // Each message is placed in its own panel: REAPER may show the track panel and the
        // mixer at once, at different sizes. Before that panel's first paint, its scale is the
        // record's.
        auto& panel = panelFor (info->context);

        if (panel.area.isEmpty())
            panel.scale = scaleFrom (0, info->dpi);

        const auto scale = panel.scale;
        const juce::Point<float> at{ static_cast<float> (info->mouseX) / scale,
                                     static_cast<float> (info->mouseY) / scale };
        // Prefers the size sent with this message, which may be newer than the last paint. The
        // painted area serves when either side is missing.
        const auto layoutArea = info->width > 0 && info->height > 0
                                    ? juce::Rectangle<float> (static_cast<float> (info->width) / scale,
                                                              static_cast<float> (info->height) / scale)
                                    : panel.area;
        bool done = false;

        switch (message)
        {
            case m::mouseMove:
                // Moves count only during a drag; others return 0 and ask for no repaint.
                if (dragging)
                {
                    // A move without the button held: its release never came.
                    if ((info->flags & reaper::leftButtonCaptured) == 0)
                        endDrag();
                    else
                        dragTo (at.y);

                    done = true;
                }
                break;

            case m::leftButtonDown:
                done = leftButtonDown (at, computeLayout (layoutArea));
                break;

            case m::leftButtonUp:
                // Read before endDrag clears it, so that only a release that ends a drag asks for
                // a repaint.
                done = dragging;
                endDrag();
                break;

            case m::leftDoubleClick:
                done = doubleClick (at, computeLayout (layoutArea));
                break;

            case m::mouseWheel:
                // Whole notches only: an amount of 240 gives 2, -120 gives -1, and 60 gives 0,
                // which wheel turns down.
                done = wheel (at, info->mousewheelAmount / wheelNotch, computeLayout (layoutArea));
                break;

            default:
                break;
        }

        return done ? handled : 0;
    }

    // Tries the knob, then the buttons, then a main control that acts as a button, and opens the
    // plug-in's window for a press elsewhere. This order decides where parts overlap. The press is
    // reported as handled in each case.
    bool ReaperVista::leftButtonDown (juce::Point<float> at, const EmbedLayout& layout)
    {
        // A drag whose button-up never came ends here, with its gesture.
        endDrag();

        auto* parameter = knobParameter();

        if (parameter != nullptr && layout.knob.contains (at))
        {
            // The gesture stays open until endDrag. Moves are worked out from the start height and
            // value kept here, so rounding does not pile up.
            gestures.begin (*parameter);
            dragging = true;
            dragStartY = at.y;
            dragStartValue = parameter->getValue();
            dragFine = isShiftHeld();
            return true;
        }

        // Buttons the layout left out have empty rectangles, which contain no point.
        for (int i = 0; i < shownButtonCount(); ++i)
        {
            if (layout.buttons[static_cast<size_t> (i)].contains (at))
            {
                buttonClicked (i);
                return true;
            }
        }

        const auto options = layoutOptions();

        if (parameter == nullptr && ! options.circularKnob && options.mainClickable
            && layout.knob.contains (at))
        {
            buttonClicked (-1);
            return true;
        }

        openOwnWindow();
        return true;
    }

    // Works from the drag's start, with y growing downwards: 50 units up from 0.3 give 0.3 + 50 /
    // 200 = 0.55, or 0.325 with Shift. Past an end the value stays there: from 0.9, 100 units up
    // ask for 1.4 and get 1, and the pointer must come back 80 units before the value falls.
    void ReaperVista::dragTo (float y)
    {
        auto* parameter = gestures.openParameter();

        if (parameter == nullptr)
            return;

        // Pressing or letting go of Shift mid-drag goes on from where the knob is, at the new rate.
        if (const bool fine = isShiftHeld(); fine != dragFine)
        {
            dragStartY = y;
            dragStartValue = parameter->getValue();
            dragFine = fine;
        }

        gestures.set (dragStartValue + (dragStartY - y) / (dragFine ? fineDragRange : dragRange));
    }

    void ReaperVista::endDrag()
    {
        if (! dragging)
            return;

        // Cleared first, so that a call coming back here while the gesture ends finds no drag.
        dragging = false;
        gestures.end();
    }

    // On the knob it sets the parameter to its default as one gesture. Off the knob and the
    // buttons it reports nothing done, as the first press has already acted there.
    bool ReaperVista::doubleClick (juce::Point<float> at, const EmbedLayout& layout)
    {
        auto* parameter = knobParameter();

        if (parameter != nullptr && layout.knob.contains (at))
        {
            endDrag();
            setAsGesture (*parameter, parameter->getDefaultValue());
            return true;
        }

        // The second press of a double-click acts on a button like the first.
        for (int i = 0; i < shownButtonCount(); ++i)
        {
            if (layout.buttons[static_cast<size_t> (i)].contains (at))
            {
                buttonClicked (i);
                return true;
            }
        }

        return false;
    }

    // Steps in the parameter's own units, then converts back to 0..1. With a step of 0.5, two
    // notches add 1.0 before the result is snapped to a legal value and limited to the range. Each
    // turn is one complete gesture.
    bool ReaperVista::wheel (juce::Point<float> at, int notches, const EmbedLayout& layout)
    {
        auto* parameter = knobParameter();

        if (notches == 0 || parameter == nullptr || ! layout.knob.contains (at))
            return false;

        const auto& range = parameter->getNormalisableRange();
        const auto current = range.convertFrom0to1 (parameter->getValue());
        const auto next = juce::jlimit (
            range.start,
            range.end,
            range.snapToLegalValue (current + wheelStep (isShiftHeld()) * static_cast<float> (notches)));
        setAsGesture (*parameter, range.convertTo0to1 (next));
        return true;
    }

    void ReaperVista::setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
    {
        // A drag still open (its release lost) ends first, with its own gesture.
        endDrag();
        gestures.setAsOneGesture (parameter, normalisedValue);
    }

    //==============================================================================
    void ReaperVista::openOwnWindow()
    {
        // Looks for this plug-in among the track's FX through REAPER's API and shows its floating
        // window. Where there is doubt nothing opens: no REAPER host, no track, a missing
        // function, or no single match.
        if (host == nullptr)
            return;

        auto* track = static_cast<reaper::MediaTrack*> (host->getReaperParent (reaper::parentTrack));

        if (track == nullptr)
            return;

        reaper::TrackFX_GetCount getCount = nullptr;
        reaper::TrackFX_GetRecCount getRecCount = nullptr;
        reaper::TrackFX_GetNamedConfigParm getNamedConfigParm = nullptr;
        reaper::TrackFX_GetParamNormalized getParamNormalized = nullptr;
        reaper::TrackFX_Show show = nullptr;

        // The first missing function stops the chain; none is called unless all five were found.
        if (! (fetchApi (*host, "TrackFX_GetCount", getCount)
               && fetchApi (*host, "TrackFX_GetRecCount", getRecCount)
               && fetchApi (*host, "TrackFX_GetNamedConfigParm", getNamedConfigParm)
               && fetchApi (*host, "TrackFX_GetParamNormalized", getParamNormalized)
               && fetchApi (*host, "TrackFX_Show", show)))
            return;

        const auto count = std::max (0, getCount (track));
        const auto recordCount = std::max (0, getRecCount (track));
        std::vector<int> candidates;

        for (int i = 0; i < count + recordCount; ++i)
        {
            // The track's normal FX come first, then its record-input FX. With 2 of the former and
            // 1 of the latter, i = 2 becomes 0x1000000.
            const auto fx = i < count ? i : reaper::recordInputFxBase + (i - count);
            char ident[1024] = {};

            // An FX we cannot identify might be this one: better to open nothing than another.
            if (! getNamedConfigParm (track, fx, "fx_ident", ident, static_cast<int> (sizeof (ident))))
                return;

            // Ends the text inside the buffer even if the call filled it to the last byte.
            ident[sizeof (ident) - 1] = 0;

            if (ident[0] == 0)
                return;

            if (containsIgnoringCase (ident, name))
                candidates.push_back (fx);
        }

        std::optional<int> chosen;

        if (candidates.size() == 1)
        {
            chosen = candidates.front();
        }
        else
        {
            // Several instances: the one whose every parameter stands where ours do.
            const auto& parameters = processor->getParameters();
            int matches = 0;

            for (const auto fx : candidates)
            {
                bool same = true;

                // Compared as normalised values, index for index. The tolerance allows for
                // rounding between the host's doubles and the floats here.
                for (int i = 0; i < parameters.size() && same; ++i)
                    same = std::abs (getParamNormalized (track, fx, i)
                                     - static_cast<double> (parameters[i]->getValue()))
                           <= 0.0001;

                if (same)
                {
                    ++matches;
                    chosen = fx;
                }
            }

            // Two instances with equal parameters cannot be told apart, so neither opens. An empty
            // candidate list ends here too, with no match.
            if (matches != 1)
                chosen.reset();
        }

        if (chosen.has_value())
            show (track, *chosen, reaper::showFloatingWindow);
    }

    //==============================================================================
    int ReaperVista::shownButtonCount() const
    {
        // Keeps the count within the layout's button array, which callers index up to it.
        return juce::jlimit (0, EmbedLayout::maxButtons, layoutOptions().buttonCount);
    }

    // Picks one of three shapes for the area, lays the parts out at design size and scales the
    // result up for a larger view. Parts that find no room keep empty rectangles.
    EmbedLayout ReaperVista::computeLayout (juce::Rectangle<float> layoutArea) const
    {
        EmbedLayout layout;
        const auto options = layoutOptions();
        const auto width = layoutArea.getWidth();
        const auto height = layoutArea.getHeight();

        // Views lower than 40 are strips whatever their width. Above that, 150 by 100 is still
        // wide, as 1.5 * 100 = 150, while 140 by 100 is tall.
        layout.shape = height < 40.0f ? EmbedLayout::strip
                                      : (width >= 1.5f * height ? EmbedLayout::wide : EmbedLayout::tall);

        const auto inner = layoutArea.reduced (1.0f);
        auto zoom = 1.0f;

        // A strip keeps zoom 1. A wide view of 482 by 130 has an inner area of 480 by 128 and a
        // zoom of min (480 / 240, 128 / 64) = 2. A tall one goes by width alone: 222 gives 220 /
        // 110 = 2.
        if (layout.shape == EmbedLayout::wide)
            zoom = std::min (inner.getWidth() / 240.0f, inner.getHeight() / 64.0f);
        else if (layout.shape == EmbedLayout::tall)
            zoom = inner.getWidth() / 110.0f;

        // A large view is the design at a larger size, not a sparser one.
        const bool zoomed = zoom > 1.0f;
        // Smaller by the zoom but at the same corner, which is the fixed point of the scaling
        // below: 480 by 128 is laid out as 240 by 64. A zoom below 1 is not applied.
        const auto designArea =
            zoomed ? inner.withSize (inner.getWidth() / zoom, inner.getHeight() / zoom) : inner;

        if (layout.shape == EmbedLayout::tall)
            layOutTall (designArea, options, layout);
        else if (layout.shape == EmbedLayout::wide)
            layOutWide (designArea, options, layout);
        else
            layOutStrip (designArea, options, layout);

        if (zoomed)
        {
            const auto toView = juce::AffineTransform::scale (zoom, zoom, inner.getX(), inner.getY());
            const auto scaleUp = [&toView] (juce::Rectangle<float>& r)
            {
                if (! r.isEmpty())
                    r = r.transformedBy (toView);
            };

            scaleUp (layout.knob);
            scaleUp (layout.label);
            scaleUp (layout.value);
            scaleUp (layout.extra);

            for (auto& button : layout.buttons)
                scaleUp (button);

            layout.zoom = zoom;
        }

        return layout;
    }

    // Stacks from the top the label, main control, value, optional extra row and buttons. The
    // height is in design units, after any zoom has been divided out.
    void
    ReaperVista::layOutTall (juce::Rectangle<float> r, const EmbedOptions& options, EmbedLayout& layout) const
    {
        r = r.reduced (4.0f);
        const auto w = r.getWidth();
        layout.compact = r.getHeight() < 120.0f;

        // A short column keeps the knob and the first button only.
        const auto buttons = layout.compact ? std::min (1, shownButtonCount()) : shownButtonCount();
        const auto labelHeight = layout.compact ? 11.0f : 14.0f;
        const auto buttonHeight = layout.compact ? 14.0f : 18.0f;
        const auto valueHeight = layout.compact ? 13.0f : 16.0f;
        const auto extraHeight = options.extraRow ? valueHeight : 0.0f;

        layout.label = r.removeFromTop (std::min (r.getHeight(), labelHeight));

        // What has to fit below the main control. Two buttons at full size need 21 * 2 + 16 = 58,
        // so a column 100 wide with 186 left under the label gets a side of min (128, 100) = 100.
        const auto stack = (buttonHeight + gap) * static_cast<float> (buttons) + valueHeight + extraHeight;
        const auto side = std::max (12.0f, std::min (r.getHeight() - stack, w));
        const auto mainWidth = options.circularKnob ? side : barLength (options, w, w);
        layout.knob = { r.getX() + (w - mainWidth) / 2.0f, r.getY(), mainWidth, side };
        layout.largeKnob = options.circularKnob && side >= 44.0f;
        r.removeFromTop (std::min (r.getHeight(), side));

        layout.value = r.removeFromTop (std::min (r.getHeight(), valueHeight));

        if (options.extraRow)
            layout.extra = r.removeFromTop (std::min (r.getHeight(), extraHeight));

        const auto buttonWidth = std::min (70.0f, w);

        for (int i = 0; i < buttons; ++i)
        {
            r.removeFromTop (std::min (r.getHeight(), gap));
            const auto slice = r.removeFromTop (std::min (r.getHeight(), buttonHeight));
            layout.buttons[static_cast<size_t> (i)] = { r.getX() + (w - buttonWidth) / 2.0f,
                                                        slice.getCentreY() - buttonHeight / 2.0f,
                                                        buttonWidth,
                                                        buttonHeight };
        }
    }

    // The length of a bar-shaped main control: barFraction of the width, cut to the available room
    // and to maxBarLength if that is above 0, but at least 12. A fraction of 0.5 with a width of
    // 200 and 80 available gives 80.
    float ReaperVista::barLength (const EmbedOptions& options, float available, float width) const
    {
        auto length = std::min (available, options.barFraction * width);

        if (options.maxBarLength > 0.0f)
            length = std::min (length, options.maxBarLength);

        return std::max (12.0f, length);
    }

    // Puts the knob or bar at the left edge, centred in height, for the wide and strip shapes.
    // Room for the first button and a gap of 6 is set aside before the control takes its share.
    juce::Rectangle<float> ReaperVista::placeMainControl (juce::Rectangle<float> r,
                                                          const EmbedOptions& options,
                                                          EmbedLayout& layout) const
    {
        const auto w = r.getWidth();
        const auto h = r.getHeight();
        const auto reserved =
            shownButtonCount() > 0 ? std::max (buttonMeasure (0), options.minButtonWidth) : 0.0f;
        const auto available = w - 6.0f - reserved;
        // As tall as the area, but at most 0.4 of its width and at least 12. For 232 by 58 with 60
        // reserved, 166 is available and min (92.8, 58) gives 58.
        const auto side = std::max (12.0f, std::min (available, std::max (std::min (0.4f * w, h), 12.0f)));
        const auto mainWidth = options.circularKnob ? side : barLength (options, available, w);

        layout.largeKnob = options.circularKnob && side >= 44.0f;
        return { r.getX(), r.getY() + (h - side) / 2.0f, mainWidth, side };
    }

    void
    ReaperVista::layOutWide (juce::Rectangle<float> r, const EmbedOptions& options, EmbedLayout& layout) const
    {
        r = r.reduced (4.0f, 3.0f);
        const auto h = r.getHeight();

        layout.knob = placeMainControl (r, options, layout);
        auto right = r.withLeft (layout.knob.getRight() + 6.0f);

        // Too narrow for text beside the control, so label, value and buttons stay empty.
        if (right.getWidth() < 24.0f)
            return;

        // A design area 64 high leaves h = 58, enough for the full block: 12 for the label, 20 for
        // the value, a gap of 3 and 20 for the buttons take 55 of its 56.
        if (h >= 50.0f)
        {
            const auto extraHeight = options.extraRow ? 12.0f : 0.0f;
            auto block = right.withSizeKeepingCentre (right.getWidth(), std::min (56.0f + extraHeight, h));
            layout.label = block.removeFromTop (12.0f);
            layout.value = block.removeFromTop (20.0f);

            if (options.extraRow)
                layout.extra = block.removeFromTop (extraHeight);

            block.removeFromTop (gap);
            layOutButtonRow (block.removeFromTop (20.0f), layout);
        }
        else
        {
            // Lower views have no label or extra row; value and buttons share the height. At h =
            // 34 each gets 17.
            auto block = right.withSizeKeepingCentre (right.getWidth(), std::min (40.0f, h));
            layout.value = block.removeFromTop (block.getHeight() / 2.0f);
            layOutButtonRow (block.removeFromTop (20.0f), layout);
        }
    }

    void ReaperVista::layOutStrip (juce::Rectangle<float> r,
                                   const EmbedOptions& options,
                                   EmbedLayout& layout) const
    {
        r = r.reduced (3.0f, 2.0f);
        const auto h = r.getHeight();

        layout.knob = placeMainControl (r, options, layout);
        auto right = r.withLeft (layout.knob.getRight() + 6.0f);
        const auto remaining = right.getWidth();

        if (remaining < 24.0f)
            return;

        // Buttons only as long as the value keeps 40 units.
        const auto buttons = shownButtonCount();
        std::array<float, EmbedLayout::maxButtons> widths{};
        int taken = 0;
        float taking = 0.0f;

        for (; taken < buttons; ++taken)
        {
            const auto width = std::max (buttonMeasure (taken),
                                         options.minButtonWidth > 0.0f ? options.minButtonWidth : 32.0f);

            // With 150 units and buttons of 50, two leave 150 - 106 = 44 for the value. A third
            // would leave less than 40, so it is dropped along with those after it.
            if (remaining - (width + taking + gap) < 40.0f)
                break;

            widths[static_cast<size_t> (taken)] = width;
            taking += width + gap;
        }

        if (buttons == 0)
        {
            layout.value = right;
        }
        else if (taken == 0)
        {
            // No button fits beside the value, so the strip is split in two and layOutButtonRow
            // tries them, squeezed, in the lower half.
            layout.value = right.removeFromTop (h / 2.0f);
            layOutButtonRow (right, layout);
        }
        else
        {
            // The value gets the rest, which puts the last button against the right edge: 44 + 3 +
            // 50 + 3 + 50 = 150.
            layout.value = right.withWidth (remaining - taking);
            auto x = layout.value.getRight() + gap;

            for (int i = 0; i < taken; ++i)
            {
                const auto width = widths[static_cast<size_t> (i)];
                layout.buttons[static_cast<size_t> (i)] = { x,
                                                            r.getY() + 2.0f,
                                                            width,
                                                            std::max (0.0f, h - 4.0f) };
                x += width + gap;
            }
        }
    }

    void ReaperVista::layOutButtonRow (juce::Rectangle<float> row, EmbedLayout& layout) const
    {
        // As many of the first buttons as fit side by side, each in a slot of at most 64. A
        // caption fits when it does squeezed as far as captions may be: the row then keeps the
        // mode button in every wide view.
        for (int n = shownButtonCount(); n >= 1; --n)
        {
            // Three buttons in a row of 150 get (150 - 6) / 3 = 48 each; two would get 73.5 and
            // are held to 64.
            const auto slot =
                std::min ((row.getWidth() - static_cast<float> (n - 1) * gap) / static_cast<float> (n),
                          64.0f);
            bool fits = true;

            // The tolerance keeps a caption that fits exactly from failing through float rounding.
            for (int j = 0; j < n && fits; ++j)
                fits = squeezedButtonMeasure (j) <= slot + 0.01f;

            if (! fits)
                continue;

            auto x = row.getX();

            for (int j = 0; j < n; ++j)
            {
                const auto width = std::min (slot, row.getRight() - x);
                layout.buttons[static_cast<size_t> (j)] = { x, row.getY(), width, row.getHeight() };
                x += width + gap;
            }

            // The largest count that fits has been placed. If not even the first button fits, the
            // loop runs out and the row stays empty.
            return;
        }
    }

    //==============================================================================
    float ReaperVista::buttonMeasure (int index) const
    {
        // The padded width is rescaled from the caption's own font height to the measuring height:
        // 80 at a font height of 12 becomes 60.
        const auto size = captionSize (buttonReferenceLabel (index));
        return size.naturalWidth * measureFontHeight / size.fontHeight;
    }

    // Like buttonMeasure, but for a caption squeezed as far as allowed; it decides how many
    // buttons a row takes.
    float ReaperVista::squeezedButtonMeasure (int index) const
    {
        const auto size = captionSize (buttonReferenceLabel (index));
        return size.squeezedWidth * measureFontHeight / size.fontHeight;
    }

    void ReaperVista::drawButton (juce::Graphics& g,
                                  juce::Rectangle<float> bounds,
                                  int index,
                                  bool lit,
                                  const Palette& palette) const
    {
        if (bounds.isEmpty())
            return;

        // Zoomed for the reference caption, so that every caption the button may show is drawn
        // at one size, but never so far that the text drops below the measuring size: a caption
        // that is then too long is squeezed, and cut only past that.
        const auto size = captionSize (buttonReferenceLabel (index));
        const auto h = bounds.getHeight();
        const auto smallestZoom = std::min (h, measureFontHeight) / size.fontHeight;
        // The design zoom h / 24 shrinks when the reference caption is too wide, down to
        // smallestZoom. With h = 24, a font height of 12, a natural width of 100 and bounds 60
        // wide, 0.6 is wanted and the floor of 9 / 12 = 0.75 wins.
        const auto zoom = std::max (smallestZoom,
                                    std::min (std::max (smallestZoom, h / designButtonHeight),
                                              bounds.getWidth() / size.naturalWidth));

        if (zoom <= 0.0f)
            return;

        // At that zoom the button is 24 * 0.75 = 18 high and is centred in its 24 by the transform
        // below.
        const auto drawnHeight = std::min (designButtonHeight * zoom, h);
        // Back to design units, in which the painters work: 60 / 0.75 = 80 wide and 18 / 0.75 = 24
        // high. At least 1, so that rounding cannot give an empty button.
        const auto width = std::max (1, juce::roundToInt (bounds.getWidth() / zoom));
        const auto height = std::max (1, juce::roundToInt (drawnHeight / zoom));

        ui::ButtonFace face;
        face.caption = buttonLabel (index);
        face.hasDot = true;
        face.isOn = lit;

        // Puts the caller's transform back on return.
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (
            juce::AffineTransform::scale (zoom).translated (bounds.getX(),
                                                            bounds.getY() + (h - drawnHeight) / 2.0f));
        ui::paintButtonPlate (g, width, height, face, palette);
        ui::paintButtonCaption (g, width, height, face, palette);
    }
} // namespace gratis
