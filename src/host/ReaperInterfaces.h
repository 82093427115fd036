#pragma once

// Our own declarations of the few REAPER interfaces, records and API functions the embedded
// view uses. Their layouts are REAPER's binary interface: the order of the virtual functions,
// the fields and their sizes must not change.

#include <pluginterfaces/base/funknown.h>

#include <cstddef>
#include <cstdint>

// COM-style interfaces never have a virtual destructor: one would add slots to the tables REAPER
// calls through. Objects behind them are released, never deleted through them.
#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace reaper
{
    // Asked of the edit controller; REAPER sends the view's messages through it. The one method
    // is declared without the VST3 calling convention, as REAPER calls it.
    class IReaperUIEmbedInterface : public Steinberg::FUnknown
    {
    public:
        virtual Steinberg::TPtrInt
        embed_message (int message, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3) = 0;

    protected:
        ~IReaperUIEmbedInterface() = default;
    };

    DECLARE_CLASS_IID (IReaperUIEmbedInterface, 0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981)

    // Asked of the host context the plug-in is given: the way into REAPER's API.
    class IReaperHostApplication : public Steinberg::FUnknown
    {
    public:
        virtual void* PLUGIN_API getReaperApi (const char* functionName) = 0;
        virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 what) = 0;
        virtual void* PLUGIN_API reaperExtended (Steinberg::uint32 call,
                                                 void* parm1,
                                                 void* parm2,
                                                 void* parm3) = 0;

    protected:
        ~IReaperHostApplication() = default;
    };

    DECLARE_CLASS_IID (IReaperHostApplication, 0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C)
} // namespace reaper

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif

namespace reaper
{

    // getReaperParent's kind for the track the plug-in sits on.
    constexpr Steinberg::uint32 parentTrack = 1;

    // The embedded view's messages.
    namespace message
    {
        constexpr int isSupported = 0;
        constexpr int create = 1;
        constexpr int destroy = 2;
        constexpr int paint = 15;
        constexpr int setCursor = 32;
        constexpr int sizeHints = 36;
        constexpr int mouseMove = 512;
        constexpr int leftButtonDown = 513;
        constexpr int leftButtonUp = 514;
        constexpr int leftDoubleClick = 515;
        constexpr int rightButtonDown = 516;
        constexpr int rightButtonUp = 517;
        constexpr int rightDoubleClick = 518;
        constexpr int mouseWheel = 522;
    } // namespace message

    // Returned from a mouse message: REAPER paints the view again at once.
    constexpr Steinberg::TPtrInt redrawNow = 0x1000000;

    // The bitmap REAPER hands to the paint message: pixels 0xAARRGGBB, rows rowSpan pixels
    // apart, bottom-up when flipped. The view only reads its geometry and writes its pixels.
    class EmbedBitmap
    {
    public:
        virtual ~EmbedBitmap() = default;

        virtual unsigned int* getBits() = 0;
        virtual int getWidth() = 0;
        virtual int getHeight() = 0;
        virtual int getRowSpan() = 0;
        virtual bool isFlipped() = 0;
        virtual bool resize (int width, int height) = 0;
        virtual void* getDC() = 0;
        virtual std::intptr_t Extended (int id, void* data) = 0;
    };

    // Extended() code answering the advisory scale in 24.8 fixed point (0 = none).
    constexpr int bitmapScaleQuery = 0x2003;

    // Sent with the paint and mouse messages. No padding is written out: where a double must
    // be 8-aligned (64-bit, 32-bit Windows) the compiler leaves four bytes before it, where it
    // need not (32-bit x86 elsewhere) none, as REAPER's own build does.
    struct EmbedDrawInfo
    {
        int context;          // 1 track panel, 2 mixer
        int dpi;              // 24.8 fixed point, 256 = 100 %; 0 = unknown
        int mousewheelAmount; // 120 a notch
        double reserved;
        int width, height;
        int mouseX, mouseY;
        int flags;
        int reservedInt;
        void* reservedPointers[6];
    };

    // EmbedDrawInfo::flags.
    constexpr int paintIsOptional = 1;
    constexpr int leftButtonCaptured = 0x10000;
    constexpr int rightButtonCaptured = 0x20000;

    // The size hints message's record. Ratios are width over height in 16.16 fixed point.
    struct EmbedSizeHints
    {
        int preferredRatio;
        int minimumRatio;
        int flags; // set by the host
        int dpi;   // set by the host
        int reserved[2];
        int minimumWidth, minimumHeight;
        int maximumWidth, maximumHeight;
    };

    static_assert (sizeof (EmbedSizeHints) == 40);
    static_assert (offsetof (EmbedSizeHints, preferredRatio) == 0);
    static_assert (offsetof (EmbedSizeHints, minimumRatio) == 4);
    static_assert (offsetof (EmbedSizeHints, flags) == 8);
    static_assert (offsetof (EmbedSizeHints, dpi) == 12);
    static_assert (offsetof (EmbedSizeHints, reserved) == 16);
    static_assert (offsetof (EmbedSizeHints, minimumWidth) == 24);
    static_assert (offsetof (EmbedSizeHints, minimumHeight) == 28);
    static_assert (offsetof (EmbedSizeHints, maximumWidth) == 32);
    static_assert (offsetof (EmbedSizeHints, maximumHeight) == 36);

    // REAPER's layout of the draw record on 64-bit systems.
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, context) == 0);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, dpi) == 4);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, mousewheelAmount) == 8);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, reserved) == 16);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, width) == 24);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, height) == 28);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, mouseX) == 32);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, mouseY) == 36);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, flags) == 40);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, reservedInt) == 44);
    static_assert (sizeof (void*) != 8 || offsetof (EmbedDrawInfo, reservedPointers) == 48);
    static_assert (sizeof (void*) != 8 || sizeof (EmbedDrawInfo) == 96);

    // A track, as REAPER's API functions take it; never looked into.
    struct MediaTrack;

    // The API functions the view fetches by name, as plain C function pointers.
    using TrackFX_GetCount = int (*) (MediaTrack* track);
    using TrackFX_GetRecCount = int (*) (MediaTrack* track);
    using TrackFX_GetNamedConfigParm =
        bool (*) (MediaTrack* track, int fx, const char* name, char* buffer, int size);
    using TrackFX_GetParamNormalized = double (*) (MediaTrack* track, int fx, int parameter);
    using TrackFX_Show = void (*) (MediaTrack* track, int fx, int showFlag);

    // The record-input FX (on the master track: the monitoring chain) are addressed from here.
    constexpr int recordInputFxBase = 0x1000000;

    // TrackFX_Show's flag for the FX's floating window.
    constexpr int showFloatingWindow = 3;
} // namespace reaper
