#pragma once

namespace gratis
{
    // Whether Shift is held now, asked of the system itself. REAPER sends no modifier keys
    // with the embedded view's messages, and JUCE's own answer may be a cached one: on Linux
    // it knows the keyboard only through its windows, and the view may run before any is open.
    // Safe on any thread; false where the system cannot be asked (no display).
    bool isShiftKeyDown();
} // namespace gratis
