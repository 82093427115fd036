// The one place that talks to X11 itself, through the symbols JUCE loads.
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "editor/HostWindow.h"

namespace ui::hostWindow
{
    bool isSmallerThan (juce::Component& topLevel)
    {
#if JUCE_LINUX || JUCE_BSD
        auto* peer = topLevel.getPeer();

        if (peer == nullptr || peer->getNativeHandle() == nullptr)
            return false;

        // A connection of its own for the question: one made on JUCE's would take in the events
        // waiting there, and JUCE would read those only when more arrived.
        auto& x11 = *juce::X11Symbols::getInstance();

        // What JUCE asked of the server (the window made, placed in the host's) is sent first, so
        // the question is about the windows as they are. A flush reads nothing in.
        if (auto* ownDisplay = juce::XWindowSystem::getInstance()->getDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            x11.xFlush (ownDisplay);
        }

        auto* display = x11.xOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        const auto window = reinterpret_cast<::Window> (peer->getNativeHandle());
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        bool smaller = false;

        if (x11.xQueryTree (display, window, &root, &parent, &children, &count) != 0)
        {
            if (children != nullptr)
                x11.xFree (children);

            const auto sizeOf = [&] (::Window w)
            {
                ::Window unusedRoot = 0;
                int x = 0, y = 0;
                unsigned int width = 0, height = 0, border = 0, depth = 0;
                x11.xGetGeometry (display, w, &unusedRoot, &x, &y, &width, &height, &border, &depth);
                return juce::Point<unsigned int> (width, height);
            };

            if (parent != 0 && parent != root)
            {
                const auto own = sizeOf (window), holder = sizeOf (parent);
                smaller = holder.x < own.x || holder.y < own.y;
            }
        }

        x11.xCloseDisplay (display);
        return smaller;
#else
        juce::ignoreUnused (topLevel);
        return false;
#endif
    }

    void remindOfSize (juce::Component& topLevel)
    {
        const auto position = topLevel.getPosition();
        topLevel.setTopLeftPosition (position.translated (0, 1));
        topLevel.setTopLeftPosition (position);
    }
} // namespace ui::hostWindow
