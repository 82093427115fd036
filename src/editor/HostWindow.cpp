// The one place that talks to X11 itself: through JUCE's own connection and symbols.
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

        if (peer == nullptr)
            return false;

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto& x11 = *juce::X11Symbols::getInstance();
        const auto window = reinterpret_cast<::Window> (peer->getNativeHandle());

        if (display == nullptr || window == 0)
            return false;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x11.xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            x11.xFree (children);

        if (parent == 0 || parent == root)
            return false;

        const auto sizeOf = [&] (::Window w)
        {
            ::Window unusedRoot = 0;
            int x = 0, y = 0;
            unsigned int width = 0, height = 0, border = 0, depth = 0;
            x11.xGetGeometry (display, w, &unusedRoot, &x, &y, &width, &height, &border, &depth);
            return juce::Point<unsigned int> (width, height);
        };

        const auto own = sizeOf (window), holder = sizeOf (parent);
        return holder.x < own.x || holder.y < own.y;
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
