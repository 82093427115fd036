#pragma once

#include <pluginterfaces/base/funknown.h>

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A stand-in for REAPER on the other side of the embedded view, built from REAPER's binary
// interface as REAPER describes it and not from the plug-in's own declarations of it: its
// objects are tables of plain functions in slot order, its records bytes at fixed offsets. A
// slip in the plug-in's declarations (two slots or two fields swapped) then fails a test
// instead of being made the same way on both sides.
namespace fakereaper
{
    static_assert (sizeof (void*) == 8, "the records' offsets below are those of 64-bit systems");

    // Any function, as a slot of a table; called through the table with the object first.
    using Slot = void (*)();

    // REAPER's bitmap: a C++ object whose table holds, in order, the virtual destructor (two
    // slots in the Itanium C++ ABI of GCC and Clang, one in Microsoft's), getBits, getWidth,
    // getHeight, getRowSpan, isFlipped, resize, getDC and Extended. Its pixels are in memory
    // here; rows may be wider than the picture and stored bottom-up, and the padding keeps a
    // marker so that writes past the width show. Hand the view its address.
    class Bitmap
    {
    public:
        static constexpr unsigned int padding = 0x5a5a5a5au;

        Bitmap (int width, int height, int rowSpan = 0, bool flipped = false, std::intptr_t scale256 = 0);

        int getWidth() const { return width; }
        int getHeight() const { return height; }

        // The pixel shown at (x, y), y counted from the top whatever the storage order.
        unsigned int shownPixel (int x, int y) const;
        juce::Colour shownColour (int x, int y) const { return juce::Colour (shownPixel (x, y)); }

        // Every padding word still holds the marker.
        bool paddingUntouched() const;

        // The picture as shown, for looking at.
        juce::Image toImage() const;

        const std::vector<unsigned int>& words() const { return memory; }

        // Calls the view must never make: REAPER's bitmap is not the view's to resize, draw on
        // through its device context or delete.
        int forbiddenCalls() const { return resizeCalls + dcCalls + destructorCalls; }

    private:
        struct Table;

        const Slot* table; // first: the object's address is its table's
        int width, height, rowSpan;
        bool flipped;
        std::intptr_t scale;
        std::vector<unsigned int> memory;
        int resizeCalls = 0, dcCalls = 0, destructorCalls = 0;
    };

    // REAPER's draw-info record, sent with the paint and mouse messages: 96 bytes with, at
    // their offsets, context 0, dpi 4 (24.8 fixed point), wheel amount 8, a reserved double 16,
    // width 24, height 28, mouse x 32, mouse y 36, flags 40. Hand the view its address.
    class DrawInfo
    {
    public:
        static constexpr int contextAt = 0, dpiAt = 4, wheelAt = 8, widthAt = 24, heightAt = 28,
                             mouseXAt = 32, mouseYAt = 36, flagsAt = 40;

        DrawInfo();

        DrawInfo& set (int offset, int value);
        int get (int offset) const;

    private:
        alignas (8) std::array<unsigned char, 96> bytes{};
    };

    // Flags of the draw-info record.
    constexpr int paintIsOptional = 1;
    constexpr int leftButtonCaptured = 0x10000;

    // A record of the track panel (context 1) for a paint.
    DrawInfo drawInfo (int width, int height, int dpi = 0, int flags = 0);
    // A record of the track panel for a mouse message at a point.
    DrawInfo mouseAt (int width, int height, juce::Point<int> at, int wheel = 0, int flags = 0);

    // REAPER's size-hints record: ten ints, in this order.
    struct SizeHints
    {
        enum Field
        {
            preferredRatio,
            minimumRatio,
            flags,
            dpi,
            reserved1,
            reserved2,
            minimumWidth,
            minimumHeight,
            maximumWidth,
            maximumHeight,
            fieldCount
        };

        std::array<std::int32_t, fieldCount> field{};
    };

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

    // REAPER's host object: FUnknown's three slots, then getReaperApi, getReaperParent and
    // reaperExtended. It answers FUnknown and REAPER's host-application identifier, and the
    // API functions it hands out work on the track given here.
    class Host
    {
    public:
        explicit Host (Track* track, std::set<std::string> missingFunctions = {});

        // What the plug-in is given as its host context.
        Steinberg::FUnknown* context() { return reinterpret_cast<Steinberg::FUnknown*> (this); }

        // References held by others (the creator's own is not counted).
        int heldReferences() const { return references - 1; }

    private:
        struct Table;

        const Slot* table; // first: the object's address is its table's
        Track* track;
        std::vector<std::string> missing;
        int references = 1;
    };

    // A host context that is not REAPER: FUnknown alone, knowing no interface at all.
    class OtherHost
    {
    public:
        OtherHost();

        Steinberg::FUnknown* context() { return reinterpret_cast<Steinberg::FUnknown*> (this); }

    private:
        struct Table;

        const Slot* table;
    };

    // REAPER's interface identifiers as the bytes a TUID holds: the four words most significant
    // byte first, or, where the VST3 SDK follows COM's order, the first word and the two halves
    // of the second least significant byte first.
    extern const std::array<unsigned char, 16> embedInterfaceId;
    extern const std::array<unsigned char, 16> hostApplicationId;
} // namespace fakereaper
