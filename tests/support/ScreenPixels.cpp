/*
 * Copies an area of a window from the X server into a JUCE image, pixel by pixel, over a
 * connection separate from JUCE's own.
 */
#include "ScreenPixels.h"

// Last: Xlib's macros would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image pixelsOnScreen (void* nativeWindowHandle, juce::Rectangle<int> area)
{
    // One connection for the whole test program, opened on first use.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr || nativeWindowHandle == nullptr || area.isEmpty())
        return {};

    // Waits only for requests of this connection; what another connection has not sent yet will
    // not show in the picture.
    XSync (display, False);
    // The area is in the window's own coordinates and has to lie inside it.
    auto* image = XGetImage (display,
                             reinterpret_cast<Window> (nativeWindowHandle),
                             area.getX(),
                             area.getY(),
                             static_cast<unsigned int> (area.getWidth()),
                             static_cast<unsigned int> (area.getHeight()),
                             AllPlanes,
                             ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image pixels (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    // The pixel values carry no opacity, so it is added: 0x336699 becomes 0xff336699.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            pixels.setPixelAt (
                x,
                y,
                juce::Colour (static_cast<juce::uint32> (0xff000000u | XGetPixel (image, x, y))));

    XDestroyImage (image);
    return pixels;
}
