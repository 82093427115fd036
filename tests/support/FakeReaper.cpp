#include "FakeReaper.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace fakereaper
{
    Bitmap::Bitmap (int w, int h, int span, bool bottomUp, std::intptr_t scale256)
        : width (w)
        , height (h)
        , rowSpan (span > 0 ? span : w)
        , flipped (bottomUp)
        , scale (scale256)
        , memory (static_cast<size_t> (std::max (0, rowSpan * h)), padding)
    {
    }

    bool Bitmap::resize (int, int)
    {
        ++resizeCalls;
        return false;
    }

    void* Bitmap::getDC()
    {
        ++dcCalls;
        return nullptr;
    }

    std::intptr_t Bitmap::Extended (int id, void*)
    {
        return id == reaper::bitmapScaleQuery ? scale : 0;
    }

    unsigned int Bitmap::shownPixel (int x, int y) const
    {
        const auto row = flipped ? height - 1 - y : y;
        return memory[static_cast<size_t> (row * rowSpan + x)];
    }

    bool Bitmap::paddingUntouched() const
    {
        for (int row = 0; row < height; ++row)
            for (int x = width; x < rowSpan; ++x)
                if (memory[static_cast<size_t> (row * rowSpan + x)] != padding)
                    return false;

        return true;
    }

    juce::Image Bitmap::toImage() const
    {
        juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, shownColour (x, y));

        return image;
    }

    reaper::EmbedDrawInfo drawInfo (int width, int height, int dpi, int flags)
    {
        reaper::EmbedDrawInfo info{};
        info.context = 1;
        info.dpi = dpi;
        info.width = width;
        info.height = height;
        info.flags = flags;
        return info;
    }

    reaper::EmbedDrawInfo mouseAt (int width, int height, juce::Point<int> at, int wheel)
    {
        auto info = drawInfo (width, height);
        info.mouseX = at.x;
        info.mouseY = at.y;
        info.mousewheelAmount = wheel;
        return info;
    }

    //==============================================================================
    namespace
    {
        Track& trackOf (reaper::MediaTrack* track)
        {
            return *reinterpret_cast<Track*> (track);
        }

        Fx* fxAt (Track& track, int index)
        {
            auto& list = index >= reaper::recordInputFxBase ? track.recordFx : track.fx;
            const auto i = index >= reaper::recordInputFxBase ? index - reaper::recordInputFxBase : index;
            return i >= 0 && static_cast<size_t> (i) < list.size() ? &list[static_cast<size_t> (i)] : nullptr;
        }

        int getCount (reaper::MediaTrack* track)
        {
            return static_cast<int> (trackOf (track).fx.size());
        }

        int getRecCount (reaper::MediaTrack* track)
        {
            return static_cast<int> (trackOf (track).recordFx.size());
        }

        bool
        getNamedConfigParm (reaper::MediaTrack* track, int index, const char* name, char* buffer, int size)
        {
            auto* fx = fxAt (trackOf (track), index);

            if (fx == nullptr || std::strcmp (name, "fx_ident") != 0 || ! fx->readable || size <= 0)
                return false;

            const auto length = std::min (fx->ident.size(), static_cast<size_t> (size - 1));
            std::memcpy (buffer, fx->ident.data(), length);
            buffer[length] = 0;
            return true;
        }

        double getParamNormalized (reaper::MediaTrack* track, int index, int parameter)
        {
            auto* fx = fxAt (trackOf (track), index);

            if (fx == nullptr || parameter < 0 || static_cast<size_t> (parameter) >= fx->parameters.size())
                return -1.0;

            return fx->parameters[static_cast<size_t> (parameter)];
        }

        void show (reaper::MediaTrack* track, int index, int flag)
        {
            trackOf (track).shown.emplace_back (index, flag);
        }

        // Only a function of exactly REAPER's type compiles here.
        template <typename Function>
        void* asPointer (Function function)
        {
            return reinterpret_cast<void*> (function);
        }
    } // namespace

    Host::Host (Track* trackToUse, std::set<std::string> missingFunctions)
        : track (trackToUse)
        , missing (std::move (missingFunctions))
    {
    }

    Steinberg::tresult PLUGIN_API Host::queryInterface (const Steinberg::TUID interfaceId, void** object)
    {
        if (std::memcmp (interfaceId, reaper::IReaperHostApplication_iid, sizeof (Steinberg::TUID)) == 0)
        {
            addRef();
            *object = static_cast<reaper::IReaperHostApplication*> (this);
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    void* PLUGIN_API Host::getReaperApi (const char* functionName)
    {
        const std::string wanted (functionName);

        if (missing.count (wanted) != 0)
            return nullptr;

        const std::pair<const char*, void*> functions[] = {
            { "TrackFX_GetCount", asPointer<reaper::TrackFX_GetCount> (&getCount) },
            { "TrackFX_GetRecCount", asPointer<reaper::TrackFX_GetRecCount> (&getRecCount) },
            { "TrackFX_GetNamedConfigParm",
              asPointer<reaper::TrackFX_GetNamedConfigParm> (&getNamedConfigParm) },
            { "TrackFX_GetParamNormalized",
              asPointer<reaper::TrackFX_GetParamNormalized> (&getParamNormalized) },
            { "TrackFX_Show", asPointer<reaper::TrackFX_Show> (&show) },
        };

        for (const auto& [functionNameKnown, function] : functions)
            if (wanted == functionNameKnown)
                return function;

        return nullptr;
    }

    void* PLUGIN_API Host::getReaperParent (Steinberg::uint32 what)
    {
        return what == reaper::parentTrack ? static_cast<void*> (track) : nullptr;
    }

    Steinberg::tresult PLUGIN_API OtherHost::queryInterface (const Steinberg::TUID, void** object)
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
} // namespace fakereaper
