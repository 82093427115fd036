/*
 * Plays the host's side of a binary interface for tests, with hand-built function tables in place
 * of virtual classes. Bitmap, Host and OtherHost each begin with a pointer to a static table; a
 * caller that takes the address for a C++ object jumps through a slot, and the plain function
 * there casts the address back to reach the object's state. A test fills a Track and gives it to a
 * Host, whose functions, looked up by name, then read that track or log calls on it. Bitmap and
 * DrawInfo carry pixels and message fields, which the test can inspect afterwards.
 */
#include "FakeReaper.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace fakereaper
{
    namespace
    {
        // Erases the signature so that unlike functions fit one table. The compiler can then no
        // longer check a call: the caller's idea of the slot at that position must match the
        // function put there.
        template <typename Function>
        Slot slot (Function function)
        {
            return reinterpret_cast<Slot> (function);
        }

        // In the Itanium C++ ABI a virtual destructor fills two slots (the complete and the
        // deleting destructor), in Microsoft's one.
#if defined(_MSC_VER)
        constexpr int destructorSlots = 1;
#else
        constexpr int destructorSlots = 2;
#endif

        // The identifiers, as REAPER gives them: four 32-bit words each.
        constexpr std::uint32_t embedWords[4] = { 0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981 };
        constexpr std::uint32_t hostWords[4] = { 0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C };

        constexpr std::array<unsigned char, 16> embedPlainOrder = { 0x04, 0x9B, 0xF9, 0xE7, 0xBC, 0x74,
                                                                    0xEA, 0xD0, 0xC4, 0x10, 0x1E, 0x86,
                                                                    0x7F, 0x72, 0x59, 0x81 };
        constexpr std::array<unsigned char, 16> embedComOrder = { 0xE7, 0xF9, 0x9B, 0x04, 0x74, 0xBC,
                                                                  0xD0, 0xEA, 0xC4, 0x10, 0x1E, 0x86,
                                                                  0x7F, 0x72, 0x59, 0x81 };
        constexpr std::array<unsigned char, 16> hostPlainOrder = { 0x79, 0x65, 0x5E, 0x36, 0x77, 0xEE,
                                                                   0x42, 0x67, 0xA5, 0x73, 0xFE, 0xF7,
                                                                   0x49, 0x12, 0xC2, 0x7C };
        constexpr std::array<unsigned char, 16> hostComOrder = { 0x36, 0x5E, 0x65, 0x79, 0xEE, 0x77,
                                                                 0x67, 0x42, 0xA5, 0x73, 0xFE, 0xF7,
                                                                 0x49, 0x12, 0xC2, 0x7C };

        // Both literal tables agree with the words, whichever order this build uses.
        constexpr bool inPlainOrder (const std::array<unsigned char, 16>& bytes,
                                     const std::uint32_t (&words)[4])
        {
            // Takes each word from its top byte down. For i = 5 the word is words[1] and the shift
            // 8 * (3 - 1) = 16, so 0xBC74EAD0 gives 0x74.
            for (int i = 0; i < 16; ++i)
                if (bytes[static_cast<size_t> (i)] != ((words[i / 4] >> (8 * (3 - i % 4))) & 0xffu))
                    return false;

            return true;
        }

        constexpr bool inComOrder (const std::array<unsigned char, 16>& bytes,
                                   const std::uint32_t (&words)[4])
        {
            // Data1 (the first word) and Data2, Data3 (the halves of the second) little-endian.
            const unsigned int expectedFirst8[8] = {
                words[0] & 0xffu,         (words[0] >> 8) & 0xffu,  (words[0] >> 16) & 0xffu,
                (words[0] >> 24) & 0xffu, (words[1] >> 16) & 0xffu, (words[1] >> 24) & 0xffu,
                words[1] & 0xffu,         (words[1] >> 8) & 0xffu,
            };

            // Only the first eight bytes are reordered: 0x049BF9E7 is stored as E7 F9 9B 04, and
            // 0xBC74EAD0 as 74 BC D0 EA.
            for (int i = 0; i < 8; ++i)
                if (bytes[static_cast<size_t> (i)] != expectedFirst8[i])
                    return false;

            // The last eight bytes are a plain byte array in a COM GUID, so they keep the same
            // order in both layouts.
            for (int i = 8; i < 16; ++i)
                if (bytes[static_cast<size_t> (i)] != ((words[i / 4] >> (8 * (3 - i % 4))) & 0xffu))
                    return false;

            return true;
        }

        // All four tables are checked in every build, though only one pair is used below, so a
        // mistyped byte stops compilation on any platform.
        static_assert (inPlainOrder (embedPlainOrder, embedWords)
                       && inPlainOrder (hostPlainOrder, hostWords));
        static_assert (inComOrder (embedComOrder, embedWords) && inComOrder (hostComOrder, hostWords));

        bool isInterface (const Steinberg::TUID asked, const std::array<unsigned char, 16>& bytes)
        {
            // The length comes from the array because a TUID parameter is only a pointer here, and
            // sizeof would give 8 instead of 16.
            return std::memcmp (asked, bytes.data(), bytes.size()) == 0;
        }
    } // namespace

#if COM_COMPATIBLE
    const std::array<unsigned char, 16> embedInterfaceId = embedComOrder;
    const std::array<unsigned char, 16> hostApplicationId = hostComOrder;
#else
    // A const at namespace scope is normally private to its source file; the extern declarations
    // in the header give these external linkage, so the include must stay.
    const std::array<unsigned char, 16> embedInterfaceId = embedPlainOrder;
    const std::array<unsigned char, 16> hostApplicationId = hostPlainOrder;
#endif

    //==============================================================================
    struct Bitmap::Table
    {
        // Valid only for the address of the Bitmap itself, which is what a caller passes along
        // when it calls through the table.
        static Bitmap& self (void* object) { return *static_cast<Bitmap*> (object); }

        // Only counts the call. The object and its pixels stay alive, since the test that created
        // the bitmap still owns it.
        static void destructor (void* object) { ++self (object).destructorCalls; }
        static unsigned int* getBits (void* object) { return self (object).memory.data(); }
        static int getWidth (void* object) { return self (object).width; }
        static int getHeight (void* object) { return self (object).height; }
        static int getRowSpan (void* object) { return self (object).rowSpan; }
        static bool isFlipped (void* object) { return self (object).flipped; }

        // Refuses every request and leaves size and pixels alone; the count feeds
        // forbiddenCalls().
        static bool resize (void* object, int, int)
        {
            ++self (object).resizeCalls;
            return false;
        }

        static void* getDC (void* object)
        {
            ++self (object).dcCalls;
            return nullptr;
        }

        // 0x2003 asks for the advisory scale, 24.8 fixed point.
        static std::intptr_t extended (void* object, int id, void*)
        {
            // In 24.8 fixed point 256 means 1.0 and 384 means 1.5. A bitmap built with the default
            // scale of 0 answers this id just as it answers an unknown one.
            return id == 0x2003 ? self (object).scale : 0;
        }

        static const Slot* slots()
        {
            static const Slot table[] = {
                slot (&destructor), slot (&destructor), slot (&getBits), slot (&getWidth), slot (&getHeight),
                slot (&getRowSpan), slot (&isFlipped),  slot (&resize),  slot (&getDC),    slot (&extended),
            };

            // The table is written with two destructor slots. Where the ABI has one, the returned
            // pointer skips the first entry (2 - 1 = 1), so getBits is at index 1 there and at
            // index 2 elsewhere.
            return table + (2 - destructorSlots);
        }
    };

    // Members are initialised in declaration order, so rowSpan must stay declared before memory,
    // which uses it. A span of 0 or less means rows as wide as the picture. A 10 by 4 bitmap with
    // span 16 gets 64 words, all holding the marker at first, visible pixels included. A negative
    // product is raised to 0 before it could become a huge unsigned size.
    Bitmap::Bitmap (int w, int h, int span, bool bottomUp, std::intptr_t scale256)
        : table (Table::slots())
        , width (w)
        , height (h)
        , rowSpan (span > 0 ? span : w)
        , flipped (bottomUp)
        , scale (scale256)
        , memory (static_cast<size_t> (std::max (0, rowSpan * h)), padding)
    {
        // Standard layout guarantees that the first member shares the object's address, so table
        // must remain first and no virtual function may be added.
        static_assert (std::is_standard_layout_v<Bitmap>, "the table must be at the object's address");
    }

    unsigned int Bitmap::shownPixel (int x, int y) const
    {
        // With height 4 and bottom-up storage, y = 0 reads stored row 3. Nothing is checked here:
        // x and y must lie inside the picture.
        const auto row = flipped ? height - 1 - y : y;
        return memory[static_cast<size_t> (row * rowSpan + x)];
    }

    bool Bitmap::paddingUntouched() const
    {
        // Goes through the rows as stored, since flipping changes their order but not where the
        // padding lies. With rowSpan equal to width there is no padding and the answer is true.
        for (int row = 0; row < height; ++row)
            for (int x = width; x < rowSpan; ++x)
                if (memory[static_cast<size_t> (row * rowSpan + x)] != padding)
                    return false;

        return true;
    }

    juce::Image Bitmap::toImage() const
    {
        // An image needs at least one pixel each way, so an empty bitmap becomes a cleared 1 by 1
        // image that the loops leave transparent.
        juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, shownColour (x, y));

        return image;
    }

    //==============================================================================
    DrawInfo::DrawInfo()
    {
        // Callers read the record by raw address, so its size and the position of its first byte
        // are part of the interface.
        static_assert (std::is_standard_layout_v<DrawInfo> && sizeof (DrawInfo) == 96,
                       "the record's bytes must be at the object's address");
    }

    DrawInfo& DrawInfo::set (int offset, int value)
    {
        // Copying bytes avoids reading or writing an int through a pointer to unsigned char
        // storage. The offset is not checked: offset + 4 must not exceed 96.
        std::memcpy (bytes.data() + offset, &value, sizeof (value));
        return *this;
    }

    int DrawInfo::get (int offset) const
    {
        int value = 0;
        std::memcpy (&value, bytes.data() + offset, sizeof (value));
        return value;
    }

    DrawInfo drawInfo (int width, int height, int dpi, int flags)
    {
        // Fields not set here, such as the mouse position and wheel amount, stay 0 because the
        // bytes start zeroed.
        DrawInfo info;
        info.set (DrawInfo::contextAt, 1)
            .set (DrawInfo::dpiAt, dpi)
            .set (DrawInfo::widthAt, width)
            .set (DrawInfo::heightAt, height)
            .set (DrawInfo::flagsAt, flags);
        return info;
    }

    DrawInfo mouseAt (int width, int height, juce::Point<int> at, int wheel, int flags)
    {
        auto info = drawInfo (width, height, 0, flags);
        info.set (DrawInfo::mouseXAt, at.x).set (DrawInfo::mouseYAt, at.y).set (DrawInfo::wheelAt, wheel);
        return info;
    }

    //==============================================================================
    namespace
    {
        // A track is handed to the plug-in as REAPER's opaque MediaTrack pointer.
        Track& trackOf (void* track)
        {
            return *static_cast<Track*> (track);
        }

        // Indices from 0x1000000 up address the record-input list: 0x1000002 is recordFx[2], while
        // 2 is fx[2]. Negative or too large indices give null, which callers must test. The
        // pointer goes stale if the list is resized.
        Fx* fxAt (Track& track, int index)
        {
            constexpr int recordInputBase = 0x1000000;
            auto& list = index >= recordInputBase ? track.recordFx : track.fx;
            const auto i = index >= recordInputBase ? index - recordInputBase : index;
            return i >= 0 && static_cast<size_t> (i) < list.size() ? &list[static_cast<size_t> (i)] : nullptr;
        }

        int getCount (void* track)
        {
            return static_cast<int> (trackOf (track).fx.size());
        }

        int getRecCount (void* track)
        {
            return static_cast<int> (trackOf (track).recordFx.size());
        }

        bool getNamedConfigParm (void* track, int index, const char* name, char* buffer, int size)
        {
            auto* fx = fxAt (trackOf (track), index);

            // The size is tested before 1 is subtracted below, as a negative result would turn
            // into a huge unsigned length. On failure the buffer is left untouched.
            if (fx == nullptr || std::strcmp (name, "fx_ident") != 0 || ! fx->readable || size <= 0)
                return false;

            // One byte is kept for the terminator: with size 5, a longer identifier is cut to four
            // characters and still reported as success.
            const auto length = std::min (fx->ident.size(), static_cast<size_t> (size - 1));
            std::memcpy (buffer, fx->ident.data(), length);
            buffer[length] = 0;
            return true;
        }

        double getParamNormalized (void* track, int index, int parameter)
        {
            auto* fx = fxAt (trackOf (track), index);

            // -1.0 lies outside the normalised range of 0 to 1, so a caller can tell failure from
            // a value.
            if (fx == nullptr || parameter < 0 || static_cast<size_t> (parameter) >= fx->parameters.size())
                return -1.0;

            return fx->parameters[static_cast<size_t> (parameter)];
        }

        void show (void* track, int index, int flag)
        {
            // Logged exactly as received, with no lookup: an index out of range is recorded too,
            // and a record-input index keeps its 0x1000000 offset.
            trackOf (track).shown.emplace_back (index, flag);
        }

        Steinberg::tresult knowsNothing (void*, const Steinberg::TUID, void** object)
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        // Serves as both addRef and release in OtherHost's table. The fixed 1 means no count is
        // kept and the object is never freed through it.
        Steinberg::uint32 countsNothing (void*)
        {
            return 1;
        }
    } // namespace

    struct Host::Table
    {
        static Host& self (void* object) { return *static_cast<Host*> (object); }

        static Steinberg::tresult queryInterface (void* object, const Steinberg::TUID asked, void** found)
        {
            // A match returns the same address with one more reference, which the caller must
            // release. Any other identifier gets null and leaves the count alone.
            if (isInterface (asked, hostApplicationId))
            {
                ++self (object).references;
                *found = object;
                return Steinberg::kResultOk;
            }

            *found = nullptr;
            return Steinberg::kNoInterface;
        }

        static Steinberg::uint32 addRef (void* object)
        {
            return static_cast<Steinberg::uint32> (++self (object).references);
        }

        static Steinberg::uint32 release (void* object)
        {
            // Reaching 0 deletes nothing, as the test owns the Host. The count starts at 1, so
            // matched addRef and release calls bring it back there and heldReferences() to 0.
            return static_cast<Steinberg::uint32> (--self (object).references);
        }

        static void* getReaperApi (void* object, const char* functionName)
        {
            const std::string wanted (functionName);

            const auto& missing = self (object).missing;

            // Checked before the table below, so a name listed as missing is refused even though
            // the function exists here.
            if (std::find (missing.begin(), missing.end(), wanted) != missing.end())
                return nullptr;

            const std::pair<const char*, void*> functions[] = {
                { "TrackFX_GetCount", reinterpret_cast<void*> (&getCount) },
                { "TrackFX_GetRecCount", reinterpret_cast<void*> (&getRecCount) },
                { "TrackFX_GetNamedConfigParm", reinterpret_cast<void*> (&getNamedConfigParm) },
                { "TrackFX_GetParamNormalized", reinterpret_cast<void*> (&getParamNormalized) },
                { "TrackFX_Show", reinterpret_cast<void*> (&show) },
            };

            // wanted is a std::string, so this compares text and not addresses. The caller must
            // cast the result back to the function's exact signature.
            for (const auto& [functionNameKnown, function] : functions)
                if (wanted == functionNameKnown)
                    return function;

            return nullptr;
        }

        // Kind 1 is the track the plug-in sits on.
        static void* getReaperParent (void* object, Steinberg::uint32 what)
        {
            return what == 1 ? static_cast<void*> (self (object).track) : nullptr;
        }

        static void* reaperExtended (void*, Steinberg::uint32, void*, void*, void*) { return nullptr; }

        static const Slot* slots()
        {
            // FUnknown declares no virtual destructor, so unlike the bitmap's table this one
            // starts at the same slot under both ABIs.
            static const Slot table[] = {
                slot (&queryInterface), slot (&addRef),          slot (&release),
                slot (&getReaperApi),   slot (&getReaperParent), slot (&reaperExtended),
            };

            return table;
        }
    };

    // The track is borrowed: it must outlive the Host and every call made through the functions
    // handed out. The names are copied.
    Host::Host (Track* trackToUse, std::set<std::string> missingFunctions)
        : table (Table::slots())
        , track (trackToUse)
        , missing (missingFunctions.begin(), missingFunctions.end())
    {
        static_assert (std::is_standard_layout_v<Host>, "the table must be at the object's address");
    }

    struct OtherHost::Table
    {
        static const Slot* slots()
        {
            static const Slot table[] = { slot (&knowsNothing),
                                          slot (&countsNothing),
                                          slot (&countsNothing) };
            return table;
        }
    };

    OtherHost::OtherHost()
        : table (Table::slots())
    {
    }
} // namespace fakereaper
