#pragma once

#include "host/ReaperInterfaces.h"

#include <juce_graphics/juce_graphics.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

// A stand-in for REAPER on the other side of the embedded view: its bitmap, its records, its
// host object with the API functions, and a track of FX.
namespace fakereaper
{
    // A bitmap laid out as REAPER's, pixels in memory. Rows may be wider than the picture and
    // stored bottom-up; the padding keeps a marker so that writes past the width show.
    class Bitmap final : public reaper::EmbedBitmap
    {
    public:
        static constexpr unsigned int padding = 0x5a5a5a5au;

        Bitmap (int width, int height, int rowSpan = 0, bool flipped = false, std::intptr_t scale256 = 0);

        unsigned int* getBits() override { return memory.data(); }
        int getWidth() override { return width; }
        int getHeight() override { return height; }
        int getRowSpan() override { return rowSpan; }
        bool isFlipped() override { return flipped; }
        bool resize (int, int) override;
        void* getDC() override;
        std::intptr_t Extended (int id, void* data) override;

        // The pixel shown at (x, y), y counted from the top whatever the storage order.
        unsigned int shownPixel (int x, int y) const;
        juce::Colour shownColour (int x, int y) const { return juce::Colour (shownPixel (x, y)); }

        // Every padding word still holds the marker.
        bool paddingUntouched() const;

        // The picture as shown, for looking at.
        juce::Image toImage() const;

        const std::vector<unsigned int>& words() const { return memory; }

        int resizeCalls = 0;
        int dcCalls = 0;

    private:
        int width, height, rowSpan;
        bool flipped;
        std::intptr_t scale;
        std::vector<unsigned int> memory;
    };

    // The record REAPER sends with paints and mouse messages.
    reaper::EmbedDrawInfo drawInfo (int width, int height, int dpi = 0, int flags = 0);
    reaper::EmbedDrawInfo mouseAt (int width, int height, juce::Point<int> at, int wheel = 0);

    struct Fx
    {
        std::string ident;              // "fx_ident": the plug-in file's path
        std::vector<double> parameters; // normalised values
        bool readable = true;           // whether "fx_ident" can be read at all
    };

    // A track: its FX, its record-input FX, and the floating windows asked for.
    struct Track
    {
        std::vector<Fx> fx;
        std::vector<Fx> recordFx;
        std::vector<std::pair<int, int>> shown; // FX index and show flag, per TrackFX_Show call
    };

    // REAPER's host object. The API functions it hands out work on the track given here.
    class Host final : public reaper::IReaperHostApplication
    {
    public:
        explicit Host (Track* track, std::set<std::string> missingFunctions = {});

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId,
                                                      void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return --references; }

        void* PLUGIN_API getReaperApi (const char* functionName) override;
        void* PLUGIN_API getReaperParent (Steinberg::uint32 what) override;
        void* PLUGIN_API reaperExtended (Steinberg::uint32, void*, void*, void*) override { return nullptr; }

        // References held by others (the creator's own is not counted).
        int heldReferences() const { return static_cast<int> (references) - 1; }

    private:
        Track* track;
        std::set<std::string> missing;
        Steinberg::uint32 references = 1;
    };

// A COM-style object is released, never deleted through its interface.
#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

    // A host context that is not REAPER: it knows no interface at all.
    class OtherHost final : public Steinberg::FUnknown
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 2; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
    };

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif
} // namespace fakereaper
