/*
 * Tells whether a Shift key is down at the moment of the call, asking the operating system because
 * no key event is at hand. One of four bodies is compiled, by platform. Windows and macOS need a
 * single system call; Linux and BSD go through one shared X connection, opened at the first query
 * and kept for later ones. Where the state can't be had, the answer is false, as if Shift were up.
 */
#include "host/ShiftKey.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
    #include <windows.h>
#elif JUCE_MAC
    #include <CoreGraphics/CoreGraphics.h>
#elif JUCE_LINUX || JUCE_BSD
    #include <dlfcn.h>
    #include <mutex>
#endif

namespace gratis
{
#if JUCE_WINDOWS
    bool isShiftKeyDown()
    {
        // The top bit of the 16-bit result means down; the lowest is the toggle state. A result of
        // 1 therefore gives 0 here and counts as up.
        return (GetKeyState (VK_SHIFT) & 0x8000) != 0;
    }

#elif JUCE_MAC
    bool isShiftKeyDown()
    {
        return (CGEventSourceFlagsState (kCGEventSourceStateCombinedSessionState) & kCGEventFlagMaskShift)
               != 0;
    }

#elif JUCE_LINUX || JUCE_BSD
    namespace
    {
        // Xlib, loaded at run time as JUCE loads it, so that the plug-in still loads where there
        // is no X. The view keeps its own connection: JUCE's belongs to JUCE's message thread.
        class PointerQuery
        {
        public:
            PointerQuery()
            {
                // Without the library the function pointers stay null, which modifierState answers
                // with 0.
                library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

                if (library == nullptr)
                    return;

                openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
                closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));
                rootWindow = reinterpret_cast<RootWindow> (dlsym (library, "XDefaultRootWindow"));
                queryPointer = reinterpret_cast<QueryPointer> (dlsym (library, "XQueryPointer"));
            }

            ~PointerQuery()
            {
                // The display goes first, as closeDisplay points into the library that dlclose may
                // unload. A display exists only if all four functions were found, so the pointer
                // is valid here.
                if (display != nullptr)
                    closeDisplay (display);

                if (library != nullptr)
                    dlclose (library);
            }

            PointerQuery (const PointerQuery&) = delete;
            PointerQuery& operator= (const PointerQuery&) = delete;

            // The state of the keys and buttons as the X server has it; 0 without a display.
            unsigned int modifierState()
            {
                // Held over both opening and query, so that two threads neither open a connection
                // each nor use the same one at once.
                const std::scoped_lock hold (lock);

                if (openDisplay == nullptr || closeDisplay == nullptr || rootWindow == nullptr
                    || queryPointer == nullptr)
                    return 0;

                // Null means the display named by the DISPLAY variable. After a failure the next
                // call tries again.
                if (display == nullptr)
                    display = openDisplay (nullptr);

                if (display == nullptr)
                    return 0;

                unsigned long root = 0, child = 0;
                int rootX = 0, rootY = 0, x = 0, y = 0;
                unsigned int state = 0;

                // Zero means the pointer is on another screen than this root window; Shift then
                // counts as up.
                if (queryPointer (display,
                                  rootWindow (display),
                                  &root,
                                  &child,
                                  &rootX,
                                  &rootY,
                                  &x,
                                  &y,
                                  &state)
                    == 0)
                    return 0;

                return state;
            }

        private:
            // Xlib's types, as far as these calls need them: a display is only passed on, and
            // windows are XIDs.
            using OpenDisplay = void* (*) (const char*);
            using CloseDisplay = int (*) (void*);
            using RootWindow = unsigned long (*) (void*);
            using QueryPointer = int (*) (void*,
                                          unsigned long,
                                          unsigned long*,
                                          unsigned long*,
                                          int*,
                                          int*,
                                          int*,
                                          int*,
                                          unsigned int*);

            std::mutex lock;
            void* library = nullptr;
            void* display = nullptr;
            OpenDisplay openDisplay = nullptr;
            CloseDisplay closeDisplay = nullptr;
            RootWindow rootWindow = nullptr;
            QueryPointer queryPointer = nullptr;
        };

        // X's ShiftMask.
        constexpr unsigned int shiftMask = 1u << 0;
    } // namespace

    bool isShiftKeyDown()
    {
        static PointerQuery query;
        // Shift with the left button held gives 0x101, and the mask leaves 1; Control alone gives
        // 4, and leaves 0.
        return (query.modifierState() & shiftMask) != 0;
    }

#else
    bool isShiftKeyDown()
    {
        return false;
    }
#endif
} // namespace gratis
